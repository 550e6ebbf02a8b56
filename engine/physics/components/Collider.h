#pragma once
#include "engine/physics/Aabb.h"
#include "engine/physics/ColliderDesc.h"
#include "engine/physics/Id.h"
#include "engine/physics/components/PhysicsTypes.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class RigidBody;

/// Base of the shapes. A collider belongs to the nearest rigid body on its object or above it;
/// without one it is static. Triggers report overlaps and push nothing. Sizes follow the
/// object's scale at the moment the collider enters the world.
class Collider : public Component {
public:
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// The rigid body this collider moves with; null for a static collider.
    RigidBody* AttachedRigidbody() const;
    /// Point on the collider closest to `point` (`point` itself when inside).
    Vec3 ClosestPoint(Vec3 point) const;
    /// World box around the collider where it is now; a box around the object's position
    /// while the collider is not in the world (object inactive).
    physics::Aabb WorldBounds() const;
    /// Centre of the shape in the object's local space.
    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 c);

    physics::ColliderId Handle() const { return handle_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class T>
    static void ReflectBase(Reflector<T>& r) {
        r.template Field<bool>("isTrigger", &T::isTrigger_);
        r.template Field<Vec3>("center", &T::center_);
    }
    /// The shape in the object's scaled local space.
    virtual physics::ColliderDesc Shape(Vec3 scale) const = 0;
    /// Re-enters the world after a change of shape.
    void Rebuild();

    bool isTrigger_ = false;
    Vec3 center_;

private:
    friend class PhysicsSystem;
    physics::ColliderId handle_;
    Ref<RigidBody> attached_;
    physics::BodyId staticBody_;  // own static body when no rigid body carries this collider
};

class BoxCollider : public Collider {
    COMPONENT(BoxCollider)
public:
    static void Reflect(Reflector<BoxCollider>& r);
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 s);

protected:
    physics::ColliderDesc Shape(Vec3 scale) const override;

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
    COMPONENT(SphereCollider)
public:
    static void Reflect(Reflector<SphereCollider>& r);
    float Radius() const { return radius_; }
    void SetRadius(float r);

protected:
    physics::ColliderDesc Shape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
};

/// A capsule along one local axis (0 X, 1 Y, 2 Z); `height` is the total length, caps included.
class CapsuleCollider : public Collider {
    COMPONENT(CapsuleCollider)
public:
    static void Reflect(Reflector<CapsuleCollider>& r);
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    int Direction() const { return direction_; }
    void SetSize(float radius, float height);

protected:
    physics::ColliderDesc Shape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
