#pragma once
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine::physics {

/// Position and rotation of a body's owner in world space (not its centre of mass).
struct Pose {
    Vec3 position;
    Quat rotation;
};

}  // namespace engine::physics
