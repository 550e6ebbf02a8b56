#pragma once
#include "engine/physics/ForceMode.h"
#include "engine/physics/Freeze.h"
#include "engine/physics/Id.h"
#include "engine/physics/components/PhysicsTypes.h"
#include "engine/reflect/Reflect.h"

namespace engine {

using physics::ForceMode;

/// A body moved by the physics world. Colliders on this object and on children without a
/// rigid body of their own make up its shape. Values set while the body is not in the world
/// (object inactive) are kept and applied when it enters.
class RigidBody : public Component {
    COMPONENT(RigidBody)
public:
    static void Reflect(Reflector<RigidBody>& r);

    float Mass() const { return mass_; }
    /// Changes the mass at run time; inertia follows.
    void SetMass(float mass);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    /// Linear drag: v *= 1 / (1 + h * drag) each step.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    /// Freeze bits of physics::Freeze.
    uint8_t Constraints() const { return constraints_; }
    void SetConstraints(uint8_t freeze);

    Vec3 Velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    Vec3 WorldCenterOfMass() const;
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    /// World position and rotation of the body (its object's transform after the last step).
    Vec3 Position() const;
    Quat Rotation() const;
    /// Teleports the body and its object.
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    /// Kinematic bodies: move there during the next step (pushing what is in the way).
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Force from `centre` falling off as 1 - d / radius (0 beyond; radius 0: no fall-off),
    /// acting at the collider point closest to the centre, lifted by `upwardsModifier`.
    void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// The world's handle; null while the body is not in the world.
    physics::BodyId Body() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint8_t constraints_ = physics::FreezeNone;
    physics::BodyId body_;
    // Pose we last wrote to (or read from) the transform, to notice teleports by code.
    Vec3 syncedPosition_;
    Quat syncedRotation_;
    bool kinematicTargetSet_ = false;
};

}  // namespace engine
