#pragma once
#include "engine/math/Vec3.h"
#include "engine/physics/Id.h"

namespace engine::physics {

/// Where a ray or sphere cast first touches a collider.
struct RayHit {
    ColliderId collider;
    BodyId body;
    /// World point of the touch (on the collider's surface).
    Vec3 point;
    /// Surface normal at the touch, facing the caster.
    Vec3 normal;
    /// Distance travelled along the cast until the touch.
    float distance = 0.f;
};

}  // namespace engine::physics
