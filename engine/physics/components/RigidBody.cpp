/*
 * Connects a rigid body component to its counterpart in the physics world. Enabling and disabling
 * add it to and remove it from the scene's PhysicsSystem; in between, calls that need the world
 * reach it through WorldOf and the handle body_. Settings go into fields first, so they last while
 * the body is outside the world. Velocities, forces and sleep state have no field here: outside
 * the world, setting them does nothing and reading them gives zero or false. Position and rotation
 * come from the transform.
 */
#include "engine/physics/components/RigidBody.h"

#include "engine/physics/components/PhysicsSystem.h"

namespace engine {

REGISTER_COMPONENT(RigidBody);

void RigidBody::Reflect(Reflector<RigidBody>& r) {
    r.Field("mass", &RigidBody::mass_, FieldCheck::Positive());
    r.Field("drag", &RigidBody::drag_, FieldCheck::NonNegative());
    r.Field("angularDrag", &RigidBody::angularDrag_, FieldCheck::NonNegative());
    r.Field("useGravity", &RigidBody::useGravity_);
    r.Field("isKinematic", &RigidBody::isKinematic_);
    r.Field("constraints", &RigidBody::constraints_);
}

namespace {
// Null while the body has no handle or its scene has no system. Callers test for that, which keeps
// them usable on an inactive object.
physics::PhysicsWorld* WorldOf(const RigidBody& rb) {
    if (!rb.Body()) return nullptr;
    PhysicsSystem* s = PhysicsSystem::Find(rb);
    return s ? &s->World() : nullptr;
}
}  // namespace

void RigidBody::OnEnable() {
    PhysicsSystem::Of(*this).AddBody(this);
}

void RigidBody::OnDisable() {
    // Find, unlike Of, can report that there is no system, and then there is no world to leave.
    if (PhysicsSystem* s = PhysicsSystem::Find(*this)) s->RemoveBody(this);
}

void RigidBody::SetMass(float mass) {
    mass_ = mass;
    if (auto* w = WorldOf(*this)) w->SetMass(body_, mass);
}
void RigidBody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (auto* w = WorldOf(*this))
        w->SetMotionType(body_,
                         kinematic ? physics::MotionType::Kinematic : physics::MotionType::Dynamic);
}
void RigidBody::SetDrag(float drag) {
    drag_ = drag;
    if (auto* w = WorldOf(*this)) w->SetLinearDrag(body_, drag);
}
void RigidBody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (auto* w = WorldOf(*this)) w->SetAngularDrag(body_, drag);
}
void RigidBody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (auto* w = WorldOf(*this)) w->SetUseGravity(body_, use);
}
void RigidBody::SetConstraints(uint8_t freeze) {
    constraints_ = freeze;
    if (auto* w = WorldOf(*this)) w->SetFreeze(body_, freeze);
}

Vec3 RigidBody::Velocity() const {
    auto* w = WorldOf(*this);
    return w ? w->GetVelocity(body_) : Vec3{};
}
void RigidBody::SetVelocity(Vec3 v) {
    if (auto* w = WorldOf(*this)) w->SetVelocity(body_, v);
}
Vec3 RigidBody::AngularVelocity() const {
    auto* w = WorldOf(*this);
    return w ? w->GetAngularVelocity(body_) : Vec3{};
}
void RigidBody::SetAngularVelocity(Vec3 a) {
    if (auto* w = WorldOf(*this)) w->SetAngularVelocity(body_, a);
}
Vec3 RigidBody::WorldCenterOfMass() const {
    auto* w = WorldOf(*this);
    // Outside the world the object's own position stands in for the centre of mass.
    return w ? w->GetCenterOfMass(body_) : GetTransform().Position();
}
Vec3 RigidBody::GetPointVelocity(Vec3 p) const {
    auto* w = WorldOf(*this);
    return w ? w->GetPointVelocity(body_, p) : Vec3{};
}
Vec3 RigidBody::Position() const {
    return GetTransform().Position();
}
Quat RigidBody::Rotation() const {
    return GetTransform().Rotation();
}

void RigidBody::SetPosition(Vec3 p) {
    GetTransform().SetPosition(p);
    if (auto* w = WorldOf(*this)) {
        w->SetPose(body_, {p, GetTransform().Rotation()});
        // Recorded with the move, so that this change is not later mistaken for a separate
        // teleport by code.
        syncedPosition_ = p;
    }
}
void RigidBody::SetRotation(Quat q) {
    GetTransform().SetRotation(q);
    if (auto* w = WorldOf(*this)) {
        w->SetPose(body_, {GetTransform().Position(), q});
        // Read back rather than copied from q, so it matches what the transform reports.
        syncedRotation_ = GetTransform().Rotation();
    }
}
// A dynamic body teleports at once. For a kinematic one only the transform changes here: the
// world's pose and syncedPosition_ keep their old values until the step.
void RigidBody::MovePosition(Vec3 p) {
    if (!isKinematic_) return SetPosition(p);
    GetTransform().SetPosition(p);  // the physics step carries the body there
}
void RigidBody::MoveRotation(Quat q) {
    if (!isKinematic_) return SetRotation(q);
    GetTransform().SetRotation(q);
}

void RigidBody::AddForce(Vec3 f, ForceMode mode) {
    if (auto* w = WorldOf(*this)) w->AddForce(body_, f, mode);
}
void RigidBody::AddRelativeForce(Vec3 f, ForceMode mode) {
    // Turns f from the object's axes to world axes by rotation alone, so scale has no effect. With
    // the object turned 180 degrees about y, (0, 0, 5) becomes (0, 0, -5).
    AddForce(GetTransform().Rotation() * f, mode);
}
void RigidBody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    if (auto* w = WorldOf(*this)) w->AddForceAtPosition(body_, f, p, mode);
}
void RigidBody::AddTorque(Vec3 t, ForceMode mode) {
    if (auto* w = WorldOf(*this)) w->AddTorque(body_, t, mode);
}
void RigidBody::AddExplosionForce(float force, Vec3 centre, float radius, float up,
                                  ForceMode mode) {
    if (auto* w = WorldOf(*this)) w->AddExplosionForce(body_, force, centre, radius, up, mode);
}

bool RigidBody::IsSleeping() const {
    auto* w = WorldOf(*this);
    return w ? w->IsSleeping(body_) : false;
}
void RigidBody::Sleep() {
    if (auto* w = WorldOf(*this)) w->Sleep(body_);
}
void RigidBody::WakeUp() {
    if (auto* w = WorldOf(*this)) w->WakeUp(body_);
}

}  // namespace engine
