/*
 * Carries the settings of three components into the physics world. Joints and springs queue
 * themselves with the scene's PhysicsSystem when enabled, and its next fixed step creates them,
 * after pending colliders are flushed and before the world steps. From then on a setter stores its
 * value in the component and also forwards it to the live object; before that, the stored value
 * waits to be read at creation. The constant force has no object in the world and instead pushes
 * its rigid body from FixedUpdate.
 */
#include "engine/physics/components/Joints.h"

#include <limits>

#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"

namespace engine {

REGISTER_COMPONENT(ConfigurableJoint);
REGISTER_COMPONENT(SpringJoint);
REGISTER_COMPONENT(ConstantForce);

void JointDrive::Reflect(Reflector<JointDrive>& r) {
    r.Field("positionSpring", &JointDrive::positionSpring, FieldCheck::Between(0, 1e9));
    r.Field("positionDamper", &JointDrive::positionDamper, FieldCheck::Between(0, 1e9));
    r.Field("maximumForce", &JointDrive::maximumForce,
            FieldCheck::Between(0, std::numeric_limits<double>::infinity()));
}

// The public fields here, from the anchor to the limits, are copied once when the joint is
// created. Changing one on a live joint does nothing until the component is disabled and enabled
// again.
void ConfigurableJoint::Reflect(Reflector<ConfigurableJoint>& r) {
    r.Field("connectedBody", &ConfigurableJoint::connectedBody);
    r.Field("anchor", &ConfigurableJoint::anchor);
    r.Field("axis", &ConfigurableJoint::axis);
    r.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
    r.Field("xMotion", &ConfigurableJoint::xMotion);
    r.Field("yMotion", &ConfigurableJoint::yMotion);
    r.Field("zMotion", &ConfigurableJoint::zMotion);
    r.Field("angularXMotion", &ConfigurableJoint::angularXMotion);
    r.Field("angularYMotion", &ConfigurableJoint::angularYMotion);
    r.Field("angularZMotion", &ConfigurableJoint::angularZMotion);
    r.Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit);
    r.Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit);
    r.Field("angularYLimit", &ConfigurableJoint::angularYLimit);
    r.Field("angularZLimit", &ConfigurableJoint::angularZLimit);
    r.Field("enableCollision", &ConfigurableJoint::enableCollision);
    r.Field("angularXDrive", &ConfigurableJoint::angularXDrive_);
    r.Field("angularYZDrive", &ConfigurableJoint::angularYZDrive_);
    r.Field("targetRotation", &ConfigurableJoint::targetRotation_);
    r.Field("breakForce", &ConfigurableJoint::breakForce_,
            FieldCheck::Positive(std::numeric_limits<double>::infinity()));
    r.Field("breakTorque", &ConfigurableJoint::breakTorque_,
            FieldCheck::Positive(std::numeric_limits<double>::infinity()));
}

namespace {
// Positional initialisation: the order must match the members of physics::JointDrive.
physics::JointDrive ToWorld(const JointDrive& d) {
    return {d.positionSpring, d.positionDamper, d.maximumForce};
}
}  // namespace

void ConfigurableJoint::OnEnable() {
    // The flag is set before the OnJointBreak handlers run, so a handler that toggles the
    // component cannot queue a broken joint again.
    if (!broken_) PhysicsSystem::Of(*this).QueueJoint(this);
}
void ConfigurableJoint::OnDisable() {
    // This also takes a joint still waiting in the queue out of it, so one disabled before the
    // next step is never created.
    if (PhysicsSystem* s = PhysicsSystem::Find(*this)) s->RemoveJoint(this);
}

// Runs `body` with `w` as the world, only while the joint exists there. Otherwise the call is
// dropped, which is why each setter stores its field first.
#define WITH_JOINT(body)                                     \
    if (joint_) {                                            \
        if (PhysicsSystem* s = PhysicsSystem::Find(*this)) { \
            auto& w = s->World();                            \
            body;                                            \
        }                                                    \
    }

void ConfigurableJoint::SetAngularXDrive(const JointDrive& d) {
    angularXDrive_ = d;
    WITH_JOINT(w.SetAngularXDrive(joint_, ToWorld(d)))
}
void ConfigurableJoint::SetAngularYZDrive(const JointDrive& d) {
    angularYZDrive_ = d;
    WITH_JOINT(w.SetAngularYZDrive(joint_, ToWorld(d)))
}
void ConfigurableJoint::SetTargetRotation(Quat q) {
    targetRotation_ = q;
    WITH_JOINT(w.SetTargetRotation(joint_, q))
}
void ConfigurableJoint::SetBreakForce(float f) {
    breakForce_ = f;
    WITH_JOINT(w.SetBreakForce(joint_, f))
}
void ConfigurableJoint::SetBreakTorque(float t) {
    breakTorque_ = t;
    WITH_JOINT(w.SetBreakTorque(joint_, t))
}
Vec3 ConfigurableJoint::CurrentForce() const {
    // Zero is also the answer for a joint not in the world; IsCreated() tells the two apart.
    PhysicsSystem* s = joint_ ? PhysicsSystem::Find(*this) : nullptr;
    return s ? s->World().GetJointForce(joint_) : Vec3{};
}
Vec3 ConfigurableJoint::CurrentTorque() const {
    PhysicsSystem* s = joint_ ? PhysicsSystem::Find(*this) : nullptr;
    return s ? s->World().GetJointTorque(joint_) : Vec3{};
}
Vec3 ConfigurableJoint::Angles() const {
    PhysicsSystem* s = joint_ ? PhysicsSystem::Find(*this) : nullptr;
    // The world works in radians: pi/2 comes back as 90.
    return s ? s->World().GetJointAngles(joint_) * (180.f / 3.14159265358979f) : Vec3{};
}

#undef WITH_JOINT

void SpringJoint::Reflect(Reflector<SpringJoint>& r) {
    r.Field("connectedBody", &SpringJoint::connectedBody_);
    r.Field("anchor", &SpringJoint::anchor_);
    r.Field("connectedAnchor", &SpringJoint::connectedAnchor_);
    r.Field("autoConfigureConnectedAnchor", &SpringJoint::autoConfigureConnectedAnchor_);
    r.Field("spring", &SpringJoint::spring_);
    r.Field("damper", &SpringJoint::damper_);
    r.Field("maxDistance", &SpringJoint::maxDistance_);
}

void SpringJoint::OnEnable() {
    PhysicsSystem::Of(*this).QueueSpring(this);
}
void SpringJoint::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Find(*this)) s->RemoveSpring(this);
}

// Builds the whole description afresh and creates or updates the spring with it. The queue has
// already let go of a spring that finds no body here, and the setters skip it, so it takes another
// OnEnable to try again.
void SpringJoint::Push() {
    if (!IsActiveAndEnabled()) return;
    PhysicsSystem& sys = PhysicsSystem::Of(*this);
    auto& w = sys.World();
    RigidBody* own = GetComponent<RigidBody>();
    if (!own || !own->Body()) return;
    RigidBody* other = connectedBody_.Get();
    physics::SpringDesc d;
    d.body = own->Body();
    // A body's pose has no scale, so the scale goes into the anchor: 0.5 along X on an object
    // scaled by 2 becomes 1.
    d.anchor = Scale(GetTransform().LossyScale(), anchor_);
    if (other && other->Body()) d.connectedBody = other->Body();
    // The connected anchor follows the anchor only when the spring is made or rewired.
    bool rewired = !spring_id_ || attachedTo_ != d.body || connectedTo_ != d.connectedBody;
    // Without the rewired test, a mere SetSpring on a stretched spring would move its far end to
    // the near one.
    if (autoConfigureConnectedAnchor_ && rewired) {
        Vec3 world = GetTransform().TransformPoint(anchor_);
        connectedAnchor_ = other ? other->GetTransform().InverseTransformPoint(world) : world;
    }
    // InverseTransformPoint divided the scale out, and this puts it back. With an unrotated body
    // at the origin scaled by 2, world X 4 is stored as 2 and sent as 4.
    d.connectedAnchor =
        other ? Scale(other->GetTransform().LossyScale(), connectedAnchor_) : connectedAnchor_;
    d.spring = spring_;
    d.damper = damper_;
    d.maxDistance = maxDistance_;
    if (spring_id_ && w.IsAlive(spring_id_))
        w.SetSpring(spring_id_, d);
    else
        spring_id_ = w.CreateSpring(d);
    // Body ids are kept rather than components, so a rigid body that re-enters the world under a
    // new id counts as rewired.
    attachedTo_ = d.body;
    connectedTo_ = d.connectedBody;
}

void SpringJoint::SetConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    if (spring_id_) Push();
}
void SpringJoint::SetAnchor(Vec3 a) {
    anchor_ = a;
    if (spring_id_) Push();
}
// With auto-configuration on, this value lasts only until the spring is next made or rewired.
void SpringJoint::SetConnectedAnchor(Vec3 a) {
    connectedAnchor_ = a;
    if (spring_id_) Push();
}
void SpringJoint::SetSpring(float s) {
    spring_ = s;
    if (spring_id_) Push();
}
void SpringJoint::SetDamper(float d) {
    damper_ = d;
    if (spring_id_) Push();
}
void SpringJoint::SetMaxDistance(float d) {
    maxDistance_ = d;
    if (spring_id_) Push();
}

void ConstantForce::Reflect(Reflector<ConstantForce>& r) {
    r.Field("force", &ConstantForce::force);
    r.Field("relativeForce", &ConstantForce::relativeForce);
    r.Field("torque", &ConstantForce::torque);
    r.Field("relativeTorque", &ConstantForce::relativeTorque);
}

void ConstantForce::FixedUpdate() {
    RigidBody* rb = body_.Get();
    // An object without a rigid body repeats the lookup each step, so one added later is picked
    // up.
    if (!rb || rb->IsDestroying()) {
        rb = GetComponent<RigidBody>();
        body_ = rb;
    }
    if (!rb) return;
    Quat q = GetTransform().Rotation();
    // Tests the inputs, not their sum. The relative part turns with the object: after 90 degrees
    // about Y, (0, 0, 1) pushes along (1, 0, 0).
    if (force.SqrLength() > 0 || relativeForce.SqrLength() > 0)
        rb->AddForce(force + q * relativeForce);
    if (torque.SqrLength() > 0 || relativeTorque.SqrLength() > 0)
        rb->AddTorque(torque + q * relativeTorque);
}

}  // namespace engine
