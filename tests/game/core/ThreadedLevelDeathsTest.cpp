// A level whose ragdolls die on hard landings, its physics on 4 threads: every death and every
// joint break reaches the game once, and a second run with the same thread count sees the same
// deaths in the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/EnginePhysicsSettings.h"
#include "engine/physics/ParallelStep.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/scene/Scene.h"
#include "game/core/Level.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "tests/game/ragdoll/RagdollFixture.h"

namespace {

using engine::Vec3;

struct LevelRun {
    int threads = 0;
    std::vector<std::pair<int, int>> deaths;  // (frame, ragdoll)
    int deathEvents = 0;
    int jointBreakEvents = 0;
    int brokenJoints = 0;
    int levelCount = 0;
};

LevelRun DropRagdollsOnALevel(int threads) {
    engine::Log::SetConsole(false);
    LevelRun run;
    {
        ragdoll_test::RagdollEventCounter events;
        auto e = std::make_unique<engine::Engine>();
        e->PhysicsSettings().world.threads = threads;
        // Eight ragdolls are far below the count at which a world uses its threads by default.
        e->PhysicsSettings().world.threadedAwakeBodies = 0;
        engine::Scene& scene = e->Scenes().Active();
        engine::SceneObject* root = scene.CreateObject("Level");
        engine::SceneObject* ground = scene.CreateObject("Ground", &root->GetTransform());
        ground->SetTag("Ground");
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        auto* level = root->AddComponent<Level>();
        std::vector<PlayerRagdoll*> ragdolls;
        for (int i = 0; i < 8; ++i) {
            engine::SceneObject* prefab = engine::Resources::LoadPrefab("Ragdoll");
            if (!prefab) return run;
            // Two rows, each ragdoll higher than the last, some landing on others.
            const Vec3 at{static_cast<float>(i % 4) * 1.5f, 20.f + 4.f * static_cast<float>(i),
                          static_cast<float>(i / 4) * 1.2f};
            engine::SceneObject* clone = engine::Instantiate(prefab, at, engine::Quat::Identity());
            PlayerRagdoll* r = clone->GetComponent<PlayerRagdoll>();
            r->GetTransform().SetParent(&root->GetTransform());
            level->playerRagdolls.emplace_back(r);
            ragdolls.push_back(r);
        }
        std::vector<int> jointsAtStart;
        e->StepFrames(1, 1.0 / 60.0);
        for (PlayerRagdoll* r : ragdolls)
            jointsAtStart.push_back(static_cast<int>(r->confJoints.size()));
        run.threads = scene.System<engine::PhysicsSystem>().World().Threads();
        std::vector<bool> dead(ragdolls.size(), false);
        for (int frame = 0; frame < 400; ++frame) {
            e->StepFrames(1, 1.0 / 60.0);
            for (size_t i = 0; i < ragdolls.size(); ++i)
                if (!dead[i] && ragdolls[i]->isDead) {
                    dead[i] = true;
                    run.deaths.emplace_back(frame, static_cast<int>(i));
                }
        }
        for (size_t i = 0; i < ragdolls.size(); ++i) {
            int live = 0;
            for (const auto& j : ragdolls[i]->confJoints) live += j ? 1 : 0;
            run.brokenJoints += jointsAtStart[i] - live;
        }
        run.levelCount = level->currentAmount;
        run.deathEvents = events.deaths;
        run.jointBreakEvents = events.jointBreaks;
        e.reset();
    }
    engine::Log::SetConsole(true);
    return run;
}

TEST(ThreadedLevelDeathsTest, EachDeathAndBreakIsCountedOnceAndRunsRepeat) {
    const LevelRun first = DropRagdollsOnALevel(4);
    if (first.threads < 2) GTEST_SKIP() << "no physics threads on this machine";
    // A world never runs more threads than the cores this process may use (a 2-core machine: 2).
    EXPECT_EQ(first.threads, std::min(4, engine::physics::UsableCores()));
    ASSERT_EQ(first.deaths.size(), 8u) << "every hard landing kills";
    EXPECT_EQ(first.deathEvents, static_cast<int>(first.deaths.size())) << "one event per death";
    EXPECT_EQ(first.levelCount, static_cast<int>(first.deaths.size()));
    EXPECT_EQ(first.jointBreakEvents, first.brokenJoints) << "one event per broken joint";
    const LevelRun second = DropRagdollsOnALevel(4);
    EXPECT_EQ(second.deaths, first.deaths) << "the same deaths in the same frames";
    EXPECT_EQ(second.jointBreakEvents, first.jointBreakEvents);
    EXPECT_EQ(second.brokenJoints, first.brokenJoints);
}

}  // namespace
