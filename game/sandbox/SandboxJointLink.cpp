/*
 * Watches one joint on this object's body, breaks it when overloaded and drives it when it is a
 * motor hinge. Each physics step first measures the load, from the joint itself if it is
 * configurable and otherwise through Tension(), and stops there if the joint breaks. Remove()
 * takes down the joint and this component together, while a break destroys the joint alone.
 */
#include "game/sandbox/SandboxJointLink.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/components/Joints.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"

REGISTER_COMPONENT(SandboxJointLink);

float SandboxJointLink::Tension() const {
    if (kind != SandboxJointKind::Spring && kind != SandboxJointKind::Rope) return 0;
    const engine::RigidBody* self = GetComponent<engine::RigidBody>();
    if (!self) return 0;
    const engine::Vec3 a = GetTransform().TransformPoint(anchor);
    const engine::RigidBody* other = connected.Get();
    // Without a connected body, connectedAnchor is read as a world point, so it is not
    // transformed.
    const engine::Vec3 b =
        other ? other->GetTransform().TransformPoint(connectedAnchor) : connectedAnchor;
    const float stretch = (a - b).Length() - length;
    // A slack link pulls with nothing: at length 2 and stiffness 100, anchors 2.5 apart give 50,
    // anchors 1.5 apart give 0.
    return stretch > 0 ? stiffness * stretch : 0;
}

void SandboxJointLink::Remove() {
    if (engine::Component* j = joint.Get()) {
        j->SetEnabled(false);  // out of the world now, not at the end of the frame
        engine::Destroy(j);
    }
    joint = nullptr;
    SetEnabled(false);
    engine::Destroy(this);
}

void SandboxJointLink::FixedUpdate() {
    engine::Component* j = joint.Get();
    if (!j || broken_) return;
    float load = 0;
    if (auto* c = dynamic_cast<engine::ConfigurableJoint*>(j)) {
        // Force and torque share one limit, so the larger decides; a load equal to breakForce
        // still holds.
        load = std::max(c->CurrentForce().Length(), c->CurrentTorque().Length());
    } else {
        load = Tension();
    }
    if (load > breakForce) {
        broken_ = true;
        j->SetEnabled(false);
        engine::Destroy(j);
        joint = nullptr;
        return;
    }
    if (kind == SandboxJointKind::Hinge && motor) {
        engine::RigidBody* self = GetComponent<engine::RigidBody>();
        if (!self || self->IsKinematic()) return;
        const engine::Vec3 worldAxis = GetTransform().TransformDirection(axis).Normalized();
        // Spin is measured against the connected body, or against the world if there is none.
        engine::Vec3 relative = self->AngularVelocity();
        if (engine::RigidBody* other = connected.Get())
            relative = relative - other->AngularVelocity();
        const float target = speed * 3.14159265f / 180.f;
        const float now = engine::Dot(relative, worldAxis);
        // An angular acceleration towards the speed, strong enough to turn a body a few times
        // its own weight, never a fixed torque that would spin light bodies away.
        const float gain = 20.f;
        // Acceleration mode leaves mass out. From rest at speed 90, the target is about 1.57 rad/s
        // and the push 31.4 rad/s², fading to zero as the target is reached and reversing beyond
        // it.
        self->AddTorque(worldAxis * ((target - now) * gain), engine::ForceMode::Acceleration);
    }
}
