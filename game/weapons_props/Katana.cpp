/*
 * Passes the struck body through the kick, the particle and the feedback, in that order.
 */
#include "game/weapons_props/Katana.h"

#include "engine/physics/components/RigidBody.h"

REGISTER_COMPONENT(Katana);

void Katana::OnCollisionImpact(engine::RigidBody* rb) {
    if (!rb) return;
    Kick(rb);
    SpawnParticle(&rb->GetTransform());
    HitFeedback(rb->GetTransform());
}
