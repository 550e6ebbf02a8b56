#pragma once
#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/physics/Id.h"

namespace engine::physics {

/// Two colliders touching (or a trigger and a collider overlapping). A is the collider whose
/// object was created first, so the order never depends on memory addresses.
struct ContactPair {
    ColliderId colliderA;
    ColliderId colliderB;
    BodyId bodyA;
    BodyId bodyB;
    /// Linear velocity of body A minus that of body B, read before the step that made the
    /// contact (after the step it is already solved away).
    Vec3 relativeVelocity;
    /// Range of this pair's points in StepEvents::points (empty on exit).
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
};

}  // namespace engine::physics
