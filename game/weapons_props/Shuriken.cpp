/*
 * Kicks the struck limb's body, then sets off the burst, sound and effect there.
 */
#include "game/weapons_props/Shuriken.h"

#include "engine/physics/components/RigidBody.h"

REGISTER_COMPONENT(Shuriken);

void Shuriken::OnCollisionImpact(engine::RigidBody* rb) {
    if (!rb) return;
    Kick(rb);
    SpawnParticle(&rb->GetTransform());
    HitFeedback(rb->GetTransform());
}
