#pragma once
#include "engine/physics/components/Joints.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

class PlayerRagdoll;
class HealthController;

/// One limb of a ragdoll: it tells its ragdoll when its joint breaks, tracks whether the limb
/// touches the ground, and breaks and takes damage on hard contacts with damaging objects.
class RagdollJoint : public engine::Component {
    COMPONENT(RagdollJoint)
public:
    /// The joint on this limb, found when the limb starts.
    engine::Ref<engine::ConfigurableJoint> joint;
    /// The ragdoll this limb belongs to, found in the parents when the limb starts.
    engine::Ref<PlayerRagdoll> playerRagdoll;
    /// The limb touches an object tagged "Ground".
    bool isGrounded = false;
    /// Hard contacts with damaging objects may break this joint (the level's rule).
    bool checkCollision = false;
    /// Speed in m/s at or above which such a contact breaks the joint.
    float collisionForce = 10;
    /// The limb's own body, found when the limb starts.
    engine::Ref<engine::RigidBody> rb;
    /// The ragdoll's health, found in the parents when the limb starts; without one no
    /// contact deals damage.
    engine::Ref<HealthController> healthController;

    static void Reflect(engine::Reflector<RagdollJoint>& r);

    /// Sets the contact rule of this limb.
    void SetupJoint(bool checkCollision, float collisionForce);

    void Start() override;
    /// The joint on this limb broke (or the limb removed it itself): the ragdoll dies.
    void OnJointBreak(float breakForce) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    // Destroys the joint and runs the joint-break step, as a physics break would.
    void BreakOnContact();
};
