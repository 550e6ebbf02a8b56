#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/audio_fx/EffectType.h"

/// Spawns its object's hit effect through the effects controller, at most once per
/// `spawnDelay` (several hits within one frame all spawn).
class ParticleSpawner : public engine::Component {
    COMPONENT(ParticleSpawner)
public:
    /// The effect to spawn; `Nill` spawns nothing.
    EffectType effectType = EffectType::ObstaclesHit;
    /// Seconds between spawns.
    float spawnDelay = 0.25f;
    /// The cooldown has run out (refreshed once per frame).
    bool canSpawn = true;
    /// Seconds since the last spawn.
    float effectTimer = 0;

    static void Reflect(engine::Reflector<ParticleSpawner>& r) {
        r.Field("effectType", &ParticleSpawner::effectType);
        r.Field("spawnDelay", &ParticleSpawner::spawnDelay, engine::FieldCheck::Between(0, 3600));
        r.Field("canSpawn", &ParticleSpawner::canSpawn);
    }

    /// Spawns the effect at `pos` turned by `rot` when allowed, and restarts the cooldown.
    void SpawnParticle(engine::Vec3 pos, engine::Quat rot);

    void Update() override;
};
