#pragma once
// Bullet shapes built from collider descriptions, and the little geometry the world does itself.
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/ColliderDesc.h"

namespace engine::physics {

/// Bullet shape for `desc` (sizes are clamped to at least 1 mm).
std::unique_ptr<btCollisionShape> MakeShape(const ColliderDesc& desc);
/// Volume in cubic metres; spreads a body's mass over its colliders.
btScalar ShapeVolume(const ColliderDesc& desc);
/// Point of the shape closest to `p`, both in the collider's own frame; `inside` tells whether
/// `p` lies within the shape.
btVector3 ClosestPointLocal(const ColliderDesc& desc, const btVector3& p, bool& inside);

}  // namespace engine::physics
