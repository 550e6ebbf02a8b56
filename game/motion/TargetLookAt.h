#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Turns smoothly to face a point above its target, optionally only when far enough from it.
class TargetLookAt : public engine::Component {
    COMPONENT(TargetLookAt)
public:
    engine::Ref<engine::Transform> target;
    /// Fraction of the remaining turn per second.
    float smooth = 5;
    float offsetHeight = 0;
    bool limitDistance = false;
    float minDistanceToLook = 0;

    static void Reflect(engine::Reflector<TargetLookAt>& r);
    void Update() override;
};

}  // namespace Kestrelan::Tools
