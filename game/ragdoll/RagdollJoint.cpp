#include "game/ragdoll/RagdollJoint.h"

#include "engine/physics/components/PhysicsTypes.h"
#include "engine/scene/Scene.h"
#include "game/ragdoll/Damager.h"
#include "game/ragdoll/HealthController.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(RagdollJoint);

namespace {
constexpr const char* kGroundTag = "Ground";
}

void RagdollJoint::Reflect(engine::Reflector<RagdollJoint>& r) {
    r.Field("checkCollision", &RagdollJoint::checkCollision);
    r.Field("collisionForce", &RagdollJoint::collisionForce);
}

void RagdollJoint::SetupJoint(bool checkCollision, float collisionForce) {
    this->checkCollision = checkCollision;
    this->collisionForce = collisionForce;
}

void RagdollJoint::Start() {
    joint = GetComponent<engine::ConfigurableJoint>();
    playerRagdoll = GetComponentInParent<PlayerRagdoll>();
    rb = GetComponent<engine::RigidBody>();
    healthController = GetComponentInParent<HealthController>();
}

void RagdollJoint::OnJointBreak(float) {
    if (PlayerRagdoll* ragdoll = playerRagdoll.Get()) ragdoll->JointBroken();
}

void RagdollJoint::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    if (collision.gameObject->CompareTag(kGroundTag)) isGrounded = true;
    const Damager* damager = collision.gameObject->GetComponent<Damager>();
    if (!checkCollision || !damager) return;
    // Either party moving fast enough tears the limb off; both tests are made, so a contact
    // in which both move that fast reports two breaks.
    if (engine::RigidBody* own = rb.Get(); own && own->Velocity().Length() >= collisionForce)
        BreakOnContact();
    if (collision.rigidbody && collision.rigidbody->Velocity().Length() >= collisionForce)
        BreakOnContact();
    if (HealthController* health = healthController.Get()) health->TakeDamage(damager->Damage());
}

void RagdollJoint::BreakOnContact() {
    // The joint dies at the end of the frame; the ragdoll learns of it now.
    if (engine::ConfigurableJoint* j = joint.Get()) engine::Destroy(j);
    OnJointBreak(0);
}

void RagdollJoint::OnCollisionExit(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag(kGroundTag)) isGrounded = false;
}
