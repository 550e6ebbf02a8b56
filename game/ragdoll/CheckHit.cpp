/*
 * A trigger entry counts only when the collider's attached body itself carries Pushable; the seat
 * is then freed and pushed along world down, again on every such entry.
 */
#include "game/ragdoll/CheckHit.h"

#include "engine/scene/SceneObject.h"
#include "game/ragdoll/Pushable.h"

REGISTER_COMPONENT(CheckHit);

void CheckHit::Reflect(engine::Reflector<CheckHit>& r) {
    r.Field("rightSeat", &CheckHit::rightSeat);
    r.Field("force", &CheckHit::force, engine::FieldCheck::Between(-1e6, 1e6));
    r.Field("forceMode", &CheckHit::forceMode);
}

void CheckHit::OnTriggerEnter(engine::Collider* other) {
    engine::RigidBody* body = other ? other->AttachedRigidbody() : nullptr;
    if (!body || !body->GetComponent<Pushable>()) return;
    engine::RigidBody* seat = rightSeat.Get();
    if (!seat) return;
    // Must come before the push, since a kinematic body does not respond to forces.
    seat->SetIsKinematic(false);
    seat->AddForce(engine::Vec3::Down() * force, forceMode);
}
