#include "game/audio_fx/ParticleSpawner.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

class ParticleSpawnerTest : public testing_support::EngineFixture {};

// A hit spawns (and restarts the cooldown) only once `spawnDelay` has passed since the last one.
TEST_F(ParticleSpawnerTest, HitsWithinTheCooldownSpawnNothing) {
    struct Case {
        EffectType effectType;
        int framesOfATenth;  // time since the last spawn, in 0.1 s frames
        bool spawns;
    };
    const std::vector<Case> cases = {
        {EffectType::TNT, 1, false},
        {EffectType::TNT, 3, true},
        {EffectType::Nill, 3, false},
    };
    for (const Case& c : cases) {
        auto* spawner = Create("Hammer")->AddComponent<ParticleSpawner>();
        spawner->effectType = c.effectType;
        Frames(c.framesOfATenth, 0.1);
        const float before = spawner->effectTimer;
        spawner->SpawnParticle({1, 2, 3}, engine::Quat::Identity());
        EXPECT_EQ(spawner->effectTimer == 0, c.spawns) << c.framesOfATenth << " frames";
        EXPECT_EQ(spawner->effectTimer == before, !c.spawns);
    }
}

}  // namespace
