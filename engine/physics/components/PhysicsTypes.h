#pragma once
// What physics callbacks hand to components.
#include <vector>

#include "engine/math/Vec3.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

/// One touching point of a contact.
struct ContactPointInfo {
    Vec3 point;
    /// Unit normal pointing from the other collider towards this one.
    Vec3 normal;
    /// Signed gap, <= 0.
    float separation = 0;
};

/// A contact as seen from one side: everything here describes the other party, except
/// `thisCollider`.
struct Collision {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    SceneObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Collider* thisCollider = nullptr;
    /// Velocity of the other body minus this one, measured before the step that made contact.
    Vec3 relativeVelocity;
    std::vector<ContactPointInfo> contacts;

    /// Closing speed of the two bodies in metres per second.
    float ImpactSpeed() const { return relativeVelocity.Length(); }
};

/// Where a ray or sphere cast touched a collider.
struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

}  // namespace engine
