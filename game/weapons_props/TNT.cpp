/*
 * Sets off the bundle on a limb: kick, burst, sound and blast, then the delayed removal of its
 * object.
 */
#include "game/weapons_props/TNT.h"

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/impact_fx/ImpactFeedback.h"

REGISTER_COMPONENT(TNT);

void TNT::OnCollisionImpact(engine::RigidBody* rb) {
    if (!rb) return;
    // No second blast: the collider's object leaves the world before anything else happens.
    if (engine::Collider* c = _collider.Get()) c->Owner()->SetActive(false);
    Kick(rb);
    // Hidden by hand, because the object itself lives on for destroyDelay seconds.
    if (engine::MeshRenderer* mesh = _meshRenderer.Get()) mesh->SetEnabled(false);
    SpawnParticle(&rb->GetTransform());
    HitFeedback(rb->GetTransform());
    ImpactFeedback::Blast(rb->Position());
    DestroyObject(Owner(), destroyDelay);
}
