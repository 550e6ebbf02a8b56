#pragma once
// The run-time side of one joint the player made in the sandbox, on the first body's object:
// it breaks the joint when it carries more than the break force (welds and hinges by the force
// or torque the joint holds, springs and ropes by their pull), and drives a hinge's motor. The
// joint breaks here rather than through the physics engine's own break so that a joint on a
// ragdoll's limb never reads as that limb's own joint breaking: the ragdoll lives on.
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "game/sandbox/SandboxState.h"

namespace engine {
class RigidBody;
}

class SandboxJointLink : public engine::Component {
    COMPONENT(SandboxJointLink)
public:
    static void Reflect(engine::Reflector<SandboxJointLink>&) {}

    int jointId = 0;
    SandboxJointKind kind = SandboxJointKind::Weld;
    float breakForce = 750;
    /// Springs and ropes: their stiffness (N/m) and the length they pull beyond.
    float stiffness = 0;
    float length = 0;
    bool motor = false;
    /// Degrees per second, about `axis` (this body's space).
    float speed = 90;
    engine::Vec3 axis{0, 1, 0};
    engine::Vec3 anchor;
    engine::Vec3 connectedAnchor;
    engine::Ref<engine::RigidBody> connected;
    /// The engine joint (a ConfigurableJoint or a SpringJoint) this link stands for.
    engine::Ref<engine::Component> joint;

    /// The joint holds (not broken, not deleted).
    bool Holds() const { return !broken_ && joint.Get() != nullptr; }
    bool Broken() const { return broken_; }
    /// The pull a spring or rope carries now (N); 0 for the other kinds.
    float Tension() const;
    /// Removes the joint and this link.
    void Remove();

    void FixedUpdate() override;

private:
    bool broken_ = false;
};
