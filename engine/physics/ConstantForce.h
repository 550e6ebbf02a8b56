#pragma once
#include "engine/math/Vec3.h"

namespace engine::physics {

/// Force and torque a body receives every step (continuous force mode). The relative parts are
/// in the body's pose frame.
struct ConstantForce {
    Vec3 force;
    Vec3 relativeForce;
    Vec3 torque;
    Vec3 relativeTorque;
};

}  // namespace engine::physics
