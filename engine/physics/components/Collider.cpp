/*
 * Connects collider components to the physics system, which owns the world and their registration
 * there. Enabling only queues a collider, while changing a property of an active one adds it again
 * with its new shape. Queries therefore flush the queue before they look at the handle, and fall
 * back to the transform's position if there is still none.
 */
#include "engine/physics/components/Collider.h"

#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"

namespace engine {

REGISTER_COMPONENT(BoxCollider);
REGISTER_COMPONENT(SphereCollider);
REGISTER_COMPONENT(CapsuleCollider);

void Collider::OnEnable() {
    PhysicsSystem::Of(*this).QueueCollider(this);
}

void Collider::OnDisable() {
    // Find may return null, in which case there is nothing to remove the collider from.
    if (PhysicsSystem* s = PhysicsSystem::Find(*this)) s->RemoveCollider(this);
}

// An inactive collider just keeps its new values; they are read when it is enabled and queued.
void Collider::Rebuild() {
    if (IsActiveAndEnabled()) PhysicsSystem::Of(*this).AddCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again skips the rebuild.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    Rebuild();
}

void Collider::SetCenter(Vec3 c) {
    center_ = c;
    Rebuild();
}

RigidBody* Collider::AttachedRigidbody() const {
    // Flushes only if the collider is active but has no handle yet; an inactive one simply returns
    // the stored attachment.
    if (!handle_ && IsActiveAndEnabled())
        if (PhysicsSystem* s = PhysicsSystem::Find(*this)) s->FlushColliders(true);
    return attached_.Get();
}

Vec3 Collider::ClosestPoint(Vec3 point) const {
    PhysicsSystem* s = PhysicsSystem::Find(*this);
    // The flush has to come before the handle test, because a collider that was just enabled may
    // still be waiting in the queue.
    if (s) s->FlushColliders(true);
    if (!s || !handle_) return GetTransform().Position();
    return s->World().ClosestPoint(handle_, point);
}

physics::Aabb Collider::WorldBounds() const {
    PhysicsSystem* s = PhysicsSystem::Find(*this);
    if (s) s->FlushColliders(true);
    if (!s || !handle_) {
        const Vec3 at = GetTransform().Position();
        // Without a handle the bounds shrink to a single point, a box of zero size.
        return {at, at};
    }
    return s->World().GetColliderBounds(handle_);
}

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
    ReflectBase(r);
    r.Field("size", &BoxCollider::size_, FieldCheck::Positive());
}
void BoxCollider::SetSize(Vec3 s) {
    size_ = s;
    Rebuild();
}
physics::ColliderDesc BoxCollider::Shape(Vec3 scale) const {
    return physics::ColliderDesc::Box(Scale(size_, scale));
}

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
    ReflectBase(r);
    r.Field("radius", &SphereCollider::radius_, FieldCheck::Between(0, 1e4));
}
void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    Rebuild();
}
physics::ColliderDesc SphereCollider::Shape(Vec3 scale) const {
    // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    float s = std::max({scale.x, scale.y, scale.z});
    return physics::ColliderDesc::Sphere(radius_ * s);
}

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
    ReflectBase(r);
    r.Field("radius", &CapsuleCollider::radius_, FieldCheck::Between(0, 1e4));
    r.Field("height", &CapsuleCollider::height_, FieldCheck::Between(0, 1e4));
    r.Field("direction", &CapsuleCollider::direction_, FieldCheck::Between(0, 2));
}
void CapsuleCollider::SetSize(float radius, float height) {
    radius_ = radius;
    height_ = height;
    Rebuild();
}
// Height scales with the capsule's own axis and radius with the larger of the other two. Radius
// 0.5, height 2 and direction 0 at scale (3, 1, 2) give radius 1 and height 6.
physics::ColliderDesc CapsuleCollider::Shape(Vec3 scale) const {
    // The world's capsules run along Y; turn them onto the chosen axis.
    float along = direction_ == 0 ? scale.x : direction_ == 2 ? scale.z : scale.y;
    float across = direction_ == 0   ? std::max(scale.y, scale.z)
                   : direction_ == 2 ? std::max(scale.x, scale.y)
                                     : std::max(scale.x, scale.z);
    float r = radius_ * across;
    // The height covers both caps, so it cannot be less than twice the radius; at that limit the
    // capsule is a sphere.
    float h = std::max(height_ * along, 2 * r);
    physics::ColliderDesc d = physics::ColliderDesc::Capsule(r, h);
    // Scales were picked per axis above, before this turn; direction 1 already runs along Y and
    // needs no rotation.
    if (direction_ == 0) d.localPose.rotation = Quat::FromToRotation(Vec3::Up(), Vec3::Right());
    if (direction_ == 2) d.localPose.rotation = Quat::FromToRotation(Vec3::Up(), Vec3::Forward());
    return d;
}

}  // namespace engine
