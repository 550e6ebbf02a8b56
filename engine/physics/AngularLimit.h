#pragma once
#include "engine/physics/JointMotion.h"

namespace engine::physics {

/// Range of one angular joint axis in radians, measured from the rest pose.
struct AngularLimit {
    JointMotion motion = JointMotion::Free;
    float low = 0.f;
    float high = 0.f;
};

}  // namespace engine::physics
