#include "ragdoll/RagdollJoint.h"

#include "physics/components/PhysicsTypes.h"
#include "ragdoll/PlayerRagdoll.h"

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
}

void RagdollJoint::OnJointBreak(float) {
    if (PlayerRagdoll* ragdoll = playerRagdoll.Get()) ragdoll->JointBroken();
}

void RagdollJoint::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag(kGroundTag)) isGrounded = true;
    // Hard contacts only count against a Damager of the damage system, which is looked up on
    // the other object here once it exists; until then no contact breaks a joint.
}

void RagdollJoint::OnCollisionExit(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag(kGroundTag)) isGrounded = false;
}
