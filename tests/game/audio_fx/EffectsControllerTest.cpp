// Effects by type from the catalogue through the object pool, the spawner's cooldown, and the
// switched-on-for-a-while particle.
#include "game/audio_fx/EffectsController.h"

#include <memory>

#include "engine/fx/ParticleSystem.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/audio_fx/ImpactParticle.h"
#include "game/audio_fx/ParticleSpawner.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// Gives each test an inactive template with one burst of 10 particles, and a catalogue whose rows
// the test chooses. The pool counts clones by template, so the tests pass templ to it to see what
// is in use.
class EffectsControllerTest : public testing_support::EngineFixture {
protected:
    std::unique_ptr<EffectsData> data = std::make_unique<EffectsData>();
    SceneObject* templ = nullptr;

    EffectsControllerTest() {
        templ = Create("Boom");
        templ->AddComponent<ParticleSystem>()->bursts = {{0, 10}};
        // Kept inactive so that the template does not play itself and only its clones are seen.
        templ->SetActive(false);
    }
    // Makes a controller that uses the given rows in place of the catalogue it loads by itself.
    // The controller points at the fixture's data, so a second call in the same test would change
    // the rows of the first controller too.
    EffectsController* WithRows(std::vector<VisualEffect> rows) {
        data->effectsArray = std::move(rows);
        auto* c = Create("Effects")->AddComponent<EffectsController>();
        c->effectsData = data.get();
        return c;
    }
    // Counts the enabled particle systems that are not the template's own. A clone back in the
    // pool is inactive and drops out of the count.
    int LiveClones() const {
        int n = 0;
        for (ParticleSystem* ps : ParticleSystem::Enabled()) n += ps->Owner() != templ;
        return n;
    }
};

TEST_F(EffectsControllerTest, TheRealCatalogueHasAnEffectForEveryType) {
    auto* c = Create("Effects")->AddComponent<EffectsController>();
    ASSERT_NE(c->effectsData.Get(), nullptr) << "\"Effects\" loads";
    // Steps through the types by number up to and including BloodExplosion, which relies on the
    // values running from 0 without gaps.
    for (int t = 0; t <= static_cast<int>(EffectType::BloodExplosion); ++t) {
        const auto type = static_cast<EffectType>(t);
        SceneObject* fx = c->GetEffect(type);
        ASSERT_NE(fx, nullptr) << EnumNames<EffectType>::names[t];
        EXPECT_FALSE(fx->GetComponentsInChildren<ParticleSystem>(true).empty());
        c->SpawnVfx(type, Vec3{0, 1, 0});
    }
    // Particles appear only as frames run. The sum is over all effects together, so the limit of
    // 100 is for the total.
    Frames(3);
    int particles = 0;
    for (ParticleSystem* ps : ParticleSystem::Enabled()) particles += ps->ParticleCount();
    EXPECT_GT(particles, 100) << "every effect puts particles out";
}

TEST_F(EffectsControllerTest, ACloneAtTheOriginGoesBackAfterItsTimeout) {
    // A row holds the type, the template and the time-out in seconds, here 2.
    EffectsController* c = WithRows({{EffectType::TNT, templ, 2}});
    c->SpawnVfx(EffectType::TNT);
    ObjectPool* pool = ObjectPool::Instance();
    ASSERT_EQ(pool->InUseCount(templ), 1);
    EXPECT_EQ(LiveClones(), 1);
    Frames(2);
    for (ParticleSystem* ps : ParticleSystem::Enabled()) {
        EXPECT_EQ(ps->GetTransform().Position(), Vec3{}) << "placed at the origin";
        EXPECT_EQ(ps->ParticleCount(), 10) << "and playing";
    }
    // The two frames above plus 1.9 s stay under the 2 s time-out; another 0.2 s brings the total
    // past 2.1 s, and the clone moves from in use to free.
    GetEngine().Advance(1.9);
    EXPECT_EQ(pool->InUseCount(templ), 1);
    GetEngine().Advance(0.2);
    EXPECT_EQ(pool->InUseCount(templ), 0);
    EXPECT_EQ(pool->FreeCount(templ), 1);
    EXPECT_EQ(LiveClones(), 0) << "back in the pool, inactive";
}

TEST_F(EffectsControllerTest, PlacementOfTheFourSpawnCalls) {
    EffectsController* c = WithRows({{EffectType::Electric, templ, 1}});
    // A quarter turn about z takes up from (0, 1, 0) to (-1, 0, 0). Below, up.x near -1 therefore
    // shows that the rotation was applied, and up.y near 1 that there was none.
    const Quat turn = Quat::Euler(0, 0, 90);
    c->SpawnVfx(EffectType::Electric, Vec3{1, 2, 3});
    c->SpawnVfx(EffectType::Electric, turn);
    c->SpawnVfx(EffectType::Electric, Vec3{4, 0, 0}, turn);
    std::vector<std::pair<Vec3, Vec3>> placed;  // position, up
    // The indices below rely on Enabled listing the clones in the order they were spawned.
    for (ParticleSystem* ps : ParticleSystem::Enabled())
        if (ps->Owner() != templ)
            placed.emplace_back(ps->GetTransform().Position(), ps->GetTransform().Up());
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].first, (Vec3{1, 2, 3}));
    EXPECT_NEAR(placed[0].second.y, 1, 1e-5f);
    EXPECT_EQ(placed[1].first, Vec3{});
    EXPECT_NEAR(placed[1].second.x, -1, 1e-5f);
    EXPECT_EQ(placed[2].first, (Vec3{4, 0, 0}));
    EXPECT_NEAR(placed[2].second.x, -1, 1e-5f);
}

TEST_F(EffectsControllerTest, ATypeWithoutARowSpawnsNothing) {
    EffectsController* c = WithRows({{EffectType::TNT, templ, 2}});
    EXPECT_EQ(c->GetEffect(EffectType::MetalHit), nullptr);
    // 3 is the time-out returned for a type that has no row.
    EXPECT_EQ(c->GetEffectTimeout(EffectType::MetalHit), 3);
    c->SpawnVfx(EffectType::MetalHit, Vec3{1, 1, 1});
    EXPECT_EQ(LiveClones(), 0);
}

TEST_F(EffectsControllerTest, AThousandSpawnsReuseABoundedSetOfClones) {
    WithRows({{EffectType::ObstaclesHit, templ, 0.5f}});
    auto* spawner = Create("Crusher")->AddComponent<ParticleSpawner>();
    spawner->effectType = EffectType::ObstaclesHit;
    // No cooldown, so every call in the loop spawns and only the time-out limits how many clones
    // are out.
    spawner->spawnDelay = 0;
    ObjectPool* pool = ObjectPool::Instance();
    int most = 0;
    for (int i = 0; i < 1000; ++i) {
        spawner->SpawnParticle({static_cast<float>(i % 7), 0, 0}, Quat::Identity());
        // Moves time on by 0.05 s, 50 s over the whole loop, so that old clones return while new
        // ones start. The limit of 12 leaves two to spare over the ten expected at once.
        Frames(1, 0.05);
        most = std::max(most, pool->InUseCount(templ));
    }
    // Each effect is out for 0.5 s and one starts every 0.05 s: about ten at a time.
    EXPECT_LE(pool->CreatedCount(templ), 12);
    EXPECT_LE(most, 12);
    // Longer than the 0.5 s time-out, so the clones of the last spawns are due back as well.
    GetEngine().Advance(1);
    EXPECT_EQ(pool->InUseCount(templ), 0) << "all returned after their time-out";
    EXPECT_EQ(LiveClones(), 0);
}

TEST_F(EffectsControllerTest, SpawnerWithoutControllerSpawnsNothingButRestartsItsCooldown) {
    auto* spawner = Create("Hammer")->AddComponent<ParticleSpawner>();
    spawner->effectType = EffectType::TNT;
    // Two seconds in total, enough for the cooldown to run out, so the call below gets as far as
    // resetting effectTimer.
    Frames(20, 0.1);
    spawner->SpawnParticle({}, Quat::Identity());
    EXPECT_EQ(spawner->effectTimer, 0);
    // Existing looks the controller up without creating one; the search of the scene, inactive
    // objects included, confirms it.
    EXPECT_EQ(EffectsController::Existing(), nullptr) << "no controller is made on the way";
    EXPECT_TRUE(ActiveScene().FindObjectsOfType<EffectsController>(true).empty());
}

TEST_F(EffectsControllerTest, SpawnerCooldownAndSeveralHitsInOneFrame) {
    WithRows({{EffectType::TNT, templ, 5}});
    auto* spawner = Create("Hammer")->AddComponent<ParticleSpawner>();
    spawner->effectType = EffectType::TNT;
    ObjectPool* pool = ObjectPool::Instance();
    Frames(1, 0.3);
    spawner->SpawnParticle({}, Quat::Identity());
    // Both calls fall in one frame and both spawn, because the first does not close the cooldown
    // until the next frame.
    spawner->SpawnParticle({}, Quat::Identity());
    EXPECT_EQ(pool->InUseCount(templ), 2) << "the cooldown is refreshed once a frame";
    Frames(1, 0.1);
    spawner->SpawnParticle({}, Quat::Identity());
    EXPECT_EQ(pool->InUseCount(templ), 2) << "0.1 s after: nothing";
    // The frames of 0.1 s and 0.2 s add up to 0.3 s since the last spawn, as long as the wait
    // before the first one.
    Frames(1, 0.2);
    spawner->SpawnParticle({}, Quat::Identity());
    EXPECT_EQ(pool->InUseCount(templ), 3) << "0.3 s after: spawns";
}

TEST_F(EffectsControllerTest, ImpactParticleShowsItsParticleForAWhile) {
    SceneObject* sparks = Create("Sparks");
    // Starts switched off, so the first check shows that ParticleEnabler turned it on.
    sparks->SetActive(false);
    auto* impact = Create("Anvil")->AddComponent<ImpactParticle>();
    impact->particle = sparks;
    impact->particleDisableTime = 1;
    impact->ParticleEnabler();
    EXPECT_TRUE(sparks->ActiveInHierarchy());
    GetEngine().Advance(0.9);
    EXPECT_TRUE(sparks->ActiveInHierarchy());
    // 0.9 s and 0.2 s make 1.1 s, past the particleDisableTime of 1, so the object is off again.
    GetEngine().Advance(0.2);
    EXPECT_FALSE(sparks->ActiveInHierarchy());
}

}  // namespace
