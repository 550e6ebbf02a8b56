#pragma once
#include "engine/reflect/Reflect.h"

namespace engine {
class VirtualCamera;
}

/// A trigger volume in a level: when a ragdoll limb reaches it, the level's camera moves to a
/// second framing.
class LevelCameraFollow : public engine::Component {
    COMPONENT(LevelCameraFollow)
public:
    /// Only its presence is tested.
    engine::Ref<engine::Transform> followTarget;
    engine::Ref<engine::VirtualCamera> vCam;
    float timeToTransition = 1;

    static void Reflect(engine::Reflector<LevelCameraFollow>& r) {
        r.Field("followTarget", &LevelCameraFollow::followTarget);
        r.Field("vCam", &LevelCameraFollow::vCam);
        r.Field("timeToTransition", &LevelCameraFollow::timeToTransition);
    }

    void OnTriggerEnter(engine::Collider* other) override;
};
