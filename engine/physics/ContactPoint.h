#pragma once
#include "engine/math/Vec3.h"

namespace engine::physics {

/// One touching point of a contact pair.
struct ContactPoint {
    /// World point midway between the two surfaces.
    Vec3 point;
    /// Unit normal pointing from collider B towards collider A.
    Vec3 normal;
    /// Signed gap, <= 0 (penetration depth as a negative number).
    float separation = 0.f;
};

}  // namespace engine::physics
