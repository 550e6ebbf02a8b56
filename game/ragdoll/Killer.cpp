/*
 * On contact it can first push the body that was hit, then kills the ragdoll if the object hit
 * carries a joint belonging to one. Objects without such a joint get the push alone.
 */
#include "game/ragdoll/Killer.h"

#include "engine/physics/components/Joints.h"
#include "engine/scene/Scene.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(Killer);

void Killer::Reflect(engine::Reflector<Killer>& r) {
    r.Field("applyForce", &Killer::applyForce);
    // A negative amount pulls the body towards this object instead.
    r.Field("forceAmount", &Killer::forceAmount, engine::FieldCheck::Between(-1e6, 1e6));
    r.Field("forceMode", &Killer::forceMode);
    r.Field("onKill", &Killer::onKill);
}

void Killer::OnCollisionEnter(const engine::Collision& collision) {
    if (applyForce && !collision.contacts.empty() && collision.rigidbody) {
        const engine::Vec3 point = collision.contacts.front().point;
        // Not normalised: a contact 0.5 m from the origin with forceAmount 50 gives a push of 25.
        collision.rigidbody->AddForce((point - GetTransform().Position()) * forceAmount, forceMode);
    }
    if (!collision.gameObject) return;
    auto* joint = collision.gameObject->GetComponent<engine::ConfigurableJoint>();
    if (!joint) return;
    PlayerRagdoll* ragdoll = joint->GetComponentInParent<PlayerRagdoll>();
    if (!ragdoll) return;
    // Runs while the limb still has its joint, which is destroyed last.
    ragdoll->JointBroken();
    onKill.Invoke();
    engine::Destroy(joint);
}
