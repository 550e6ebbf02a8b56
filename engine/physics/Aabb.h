#pragma once
#include "engine/math/Vec3.h"

namespace engine::physics {

/// An axis-aligned box in world space, metres.
struct Aabb {
    Vec3 min;
    Vec3 max;
};

}  // namespace engine::physics
