#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

/// The spike wall's lever: something tagged "Lever" hitting it closes the spike walls.
class WallSpikesLever : public engine::Component {
    COMPONENT(WallSpikesLever)
public:
    engine::Ref<engine::Animator> spikesAnimator;

    static void Reflect(engine::Reflector<WallSpikesLever>& r) {
        r.Field("spikesAnimator", &WallSpikesLever::spikesAnimator);
    }
    void OnCollisionEnter(const engine::Collision& collision) override;
};
