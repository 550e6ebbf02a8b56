#pragma once
#include <limits>

#include "engine/physics/Id.h"
#include "engine/physics/JointDrive.h"
#include "engine/physics/JointMotion.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class RigidBody;
using physics::JointMotion;

/// Angular drive of a joint axis: spring (N*m/rad), damper (N*m*s/rad), maximum force (N*m).
struct JointDrive {
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = std::numeric_limits<float>::max();
    static void Reflect(Reflector<JointDrive>& r);
    bool operator==(const JointDrive&) const = default;
};

/// A joint with per-axis freedom, angular limits (degrees), angular drives towards a target
/// rotation, and break force and torque. It holds this object's rigid body to
/// `connectedBody` (or to the world). The pose at the moment the joint enters the world is its
/// rest pose: angles and the drive target are measured from it. When it breaks, OnJointBreak
/// runs on this object's components and the joint component is destroyed.
class ConfigurableJoint : public Component {
    COMPONENT(ConfigurableJoint)
public:
    static void Reflect(Reflector<ConfigurableJoint>& r);

    Ref<RigidBody> connectedBody;
    /// Joint origin in this object's local space.
    Vec3 anchor;
    Vec3 axis{1, 0, 0};
    Vec3 secondaryAxis{0, 1, 0};
    JointMotion xMotion = JointMotion::Locked;
    JointMotion yMotion = JointMotion::Locked;
    JointMotion zMotion = JointMotion::Locked;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;
    float lowAngularXLimit = 0;
    float highAngularXLimit = 0;
    /// Symmetric limits about joint Y and Z.
    float angularYLimit = 0;
    float angularZLimit = 0;
    bool enableCollision = false;

    JointDrive AngularXDrive() const { return angularXDrive_; }
    void SetAngularXDrive(const JointDrive& d);
    JointDrive AngularYZDrive() const { return angularYZDrive_; }
    void SetAngularYZDrive(const JointDrive& d);
    Quat TargetRotation() const { return targetRotation_; }
    void SetTargetRotation(Quat q);
    float BreakForce() const { return breakForce_; }
    void SetBreakForce(float f);
    float BreakTorque() const { return breakTorque_; }
    void SetBreakTorque(float t);
    /// Force the joint carried in the last step (N), on its connected side.
    Vec3 CurrentForce() const;
    Vec3 CurrentTorque() const;
    /// Joint angles (degrees) about joint X, Y, Z from the rest pose.
    Vec3 Angles() const;
    /// Whether the joint is in the world.
    bool IsCreated() const { return static_cast<bool>(joint_); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    JointDrive angularXDrive_;
    JointDrive angularYZDrive_;
    Quat targetRotation_;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    physics::JointId joint_;
    bool broken_ = false;
};

/// A slack spring from this object's rigid body to `connectedBody`, or to a world point.
/// It pulls only when the anchors are more than `maxDistance` apart.
class SpringJoint : public Component {
    COMPONENT(SpringJoint)
public:
    static void Reflect(Reflector<SpringJoint>& r);

    Ref<RigidBody> ConnectedBody() const { return connectedBody_; }
    void SetConnectedBody(RigidBody* body);
    /// Attachment in this object's local space.
    Vec3 Anchor() const { return anchor_; }
    void SetAnchor(Vec3 a);
    /// Attachment in the connected body's local space (the world with no connected body).
    Vec3 ConnectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vec3 a);
    /// When set, the connected anchor is placed where the anchor is when the joint is made.
    bool AutoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool on) { autoConfigureConnectedAnchor_ = on; }
    float Spring() const { return spring_; }
    void SetSpring(float s);
    float Damper() const { return damper_; }
    void SetDamper(float d);
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    void Push();
    Ref<RigidBody> connectedBody_;
    Vec3 anchor_;
    Vec3 connectedAnchor_;
    bool autoConfigureConnectedAnchor_ = true;
    float spring_ = 10;
    float damper_ = 0.2f;
    float maxDistance_ = 0;
    physics::SpringId spring_id_;
    physics::BodyId attachedTo_;
    physics::BodyId connectedTo_;
};

/// Force and torque added to this object's rigid body every physics step.
class ConstantForce : public Component {
    COMPONENT(ConstantForce)
public:
    static void Reflect(Reflector<ConstantForce>& r);
    Vec3 force;
    Vec3 relativeForce;
    Vec3 torque;
    Vec3 relativeTorque;

    void FixedUpdate() override;

private:
    // The body pushed, found once rather than cast for on every step.
    Ref<RigidBody> body_;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::physics::JointMotion> {
    static constexpr const char* names[] = {"Locked", "Limited", "Free"};
};
