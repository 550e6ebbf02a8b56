#include "game/audio_fx/ParticleSpawner.h"

#include "engine/core/Time.h"
#include "game/audio_fx/EffectsController.h"

REGISTER_COMPONENT(ParticleSpawner);

void ParticleSpawner::Update() {
    effectTimer += engine::Time::DeltaTime();
    canSpawn = spawnDelay <= effectTimer;
}

void ParticleSpawner::SpawnParticle(engine::Vec3 pos, engine::Quat rot) {
    if (effectType == EffectType::Nill || !canSpawn) return;
    // Existing, not Ins: a hit must not conjure up a controller the scene does not have.
    if (EffectsController* controller = EffectsController::Existing())
        controller->SpawnParticles(effectType, pos, rot);
    // The cooldown restarts even when no controller could take the effect.
    effectTimer = 0;
}
