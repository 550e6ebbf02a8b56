/*
 * Reacts to collisions with a push, a boss-level sound with haptics, and particles, each under its
 * own conditions. Update keeps the sound cooldown that OnCollisionEnter reads and restarts, while
 * the ragdoll death event shuts the sound off. No health is taken here; the amount is only offered
 * through Damage().
 */
#include "game/ragdoll/Damager.h"

#include "engine/core/Time.h"
#include "engine/physics/components/Joints.h"
#include "engine/scene/SceneObject.h"
#include "game/audio_fx/HapticImpact.h"
#include "game/audio_fx/ParticleSpawner.h"
#include "game/audio_fx/SoundsController.h"
#include "game/core/EventManager.h"
#include "game/core/Level.h"

REGISTER_COMPONENT(Damager);

void Damager::Reflect(engine::Reflector<Damager>& r) {
    r.Field("damage", &Damager::damage, engine::FieldCheck::Between(0, 1e6));
    r.Field("applyForce", &Damager::applyForce);
    r.Field("forceAmount", &Damager::forceAmount, engine::FieldCheck::Between(-1e6, 1e6));
    r.Field("forceMode", &Damager::forceMode);
    r.Field("soundType", &Damager::soundType);
    r.Field("soundDelay", &Damager::soundDelay);
}

void Damager::OnEnable() {
    EventManager::OnRagdollDie.Subscribe(this, &Damager::OnRagdollDie);
}

void Damager::OnDisable() {
    EventManager::OnRagdollDie.Unsubscribe(this, &Damager::OnRagdollDie);
}

void Damager::Start() {
    level = GetComponentInParent<Level>();
    // Without a Level among its parents the object keeps isBossLevel false and stays silent.
    if (Level* l = level.Get()) isBossLevel = l->IsBossLevel();
}

void Damager::Update() {
    time += engine::Time::DeltaTime();
    // time starts at 0, so the first sound normally waits out soundDelay as well, although
    // canPlaySound starts true.
    canPlaySound = soundDelay <= time && !isPlayerDead;
}

void Damager::OnCollisionEnter(const engine::Collision& collision) {
    const bool hasPoint = !collision.contacts.empty();
    // The zero fallback is never used as a position: both the push and the particles check
    // hasPoint first.
    const engine::Vec3 point = hasPoint ? collision.contacts.front().point : engine::Vec3{};
    // The push grows with the contact's distance from this object's origin.
    if (applyForce && hasPoint && collision.rigidbody)
        collision.rigidbody->AddForce((point - GetTransform().Position()) * forceAmount, forceMode);

    // The struck object itself must carry the ConfigurableJoint; its parents are not searched.
    if (isBossLevel && canPlaySound && collision.gameObject &&
        collision.gameObject->GetComponent<engine::ConfigurableJoint>()) {
        SoundsController::PlaySound(soundType);
        HapticImpact::MediumHapticImpact();
        time = 0;
    }

    if (hasPoint)
        if (auto* spawner = GetComponent<ParticleSpawner>())
            spawner->SpawnParticle(point, engine::Quat::Identity());
}
