#include "game/weapons_props/Weapons.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/audio_fx/EffectsController.h"
#include "game/audio_fx/SoundsController.h"
#include "game/ragdoll/RagdollJoint.h"

void Weapons::OnCollisionImpact(engine::RigidBody*) {}

void Weapons::SpawnParticle(engine::Transform* pos) {
    engine::SceneObject* templ = explosionParticle.Get();
    if (!templ || !pos) return;
    // Hits come many a second in a rain of weapons: the bursts are reused, not built each time.
    engine::ObjectPool* pool = engine::ObjectPool::Instance();
    if (!pool) return;
    if (engine::SceneObject* clone = pool->Get(templ, pos->Position(), pos->Rotation()))
        pool->Return(clone, kParticleSeconds);
}

void Weapons::DestroyObject(engine::SceneObject* objectToDestroy, float time) {
    if (objectToDestroy) engine::Destroy(objectToDestroy, time);
}

void Weapons::OnCollisionEnter(const engine::Collision& collision) {
    engine::SceneObject* other = collision.collider ? collision.collider->Owner() : nullptr;
    if (!other) return;
    // A collider on a limb's child (a hat, a helmet) is part of that limb's body: a weapon that
    // lands on the hat hits the head.
    if (!other->GetComponent<RagdollJoint>() && collision.rigidbody)
        other = collision.rigidbody->Owner();
    if (!other->GetComponent<RagdollJoint>()) return;
    if (auto* rb = other->GetComponent<engine::RigidBody>()) OnCollisionImpact(rb);
}

void Weapons::Kick(engine::RigidBody* rb) {
    rb->AddExplosionForce(static_cast<float>(explosionForce), GetTransform().Position(),
                          static_cast<float>(explosionRadius), static_cast<float>(upwardForce),
                          forceMode);
}

void Weapons::HitFeedback(engine::Transform& at) {
    SoundsController::PlaySound(hitSound);
    if (hitEffect == EffectType::Nill) return;
    if (EffectsController* effects = EffectsController::Ins())
        effects->SpawnVfx(hitEffect, at.Position(), at.Rotation());
}
