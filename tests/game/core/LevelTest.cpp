// The level objective: progress after every death, completion once, spawned ragdolls raising
// the target, camera shake, gravity per level.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/core/Level.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "tests/game/ragdoll/RagdollFixture.h"
#include "engine/render/VirtualCamera.h"

namespace {

class LevelTest : public ragdoll_test::RagdollFixture {
protected:
    LevelTest() {
        EventManager::OnUpdateProgressText.Subscribe(this, [this](const std::string& t) { log.push_back("text " + t); });
        EventManager::OnUpdateProgressBar.Subscribe(this, [this](float v) { log.push_back(fmt::format("bar {:.3f}", v)); });
        EventManager::OnLevelComplete.Subscribe(this, [this](bool v) { log.push_back(v ? "complete" : "complete boss"); });
        CreateGround();
    }
    ~LevelTest() override {
        ShutDown();
        EventManager::OnUpdateProgressText.Unsubscribe(this);
        EventManager::OnUpdateProgressBar.Unsubscribe(this);
        EventManager::OnLevelComplete.Unsubscribe(this);
        engine::Physics::SetGravity({0, -9.81f, 0});
    }
    /// A level root with `n` ragdolls standing in a row, started.
    Level* MakeLevel(int n, bool boss = false) {
        auto* root = Create("Level");
        auto* cam = Create("VCam", &root->GetTransform());
        cam->AddComponent<engine::VirtualCamera>();
        cam->AddComponent<engine::CameraNoise>();
        auto* level = root->AddComponent<Level>();
        level->isBossLevel = boss;
        for (int i = 0; i < n; ++i) level->playerRagdolls.emplace_back(SpawnRagdoll({1.5f * i, 0, 0}));
        Frames(1);
        return level;
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(LevelTest, ProgressAfterEveryDeathAndCompletionBeforeTheFinalProgress) {
    Level* level = MakeLevel(3);
    EXPECT_EQ(Take(), (Lines{"text 0/3"}));
    std::vector<PlayerRagdoll*> ragdolls;
    for (auto& r : level->playerRagdolls) ragdolls.push_back(r.Get());
    ragdolls[0]->JointBroken();
    EXPECT_EQ(Take(), (Lines{"bar 0.333", "text 1/3"}));
    ragdolls[0]->JointBroken();  // a dead ragdoll losing another limb is no second death
    EXPECT_EQ(Take(), Lines{});
    ragdolls[1]->JointBroken();
    ragdolls[2]->JointBroken();
    EXPECT_EQ(Take(), (Lines{"bar 0.667", "text 2/3", "complete", "bar 1.000", "text 3/3"}));
    EXPECT_TRUE(level->isTaskComplete);
    // Deaths after completion only count.
    EventManager::DoFireRagdollDie();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(level->currentAmount, 4);
}

TEST_F(LevelTest, SpawnedRagdollRaisesTheTarget) {
    Level* level = MakeLevel(3);
    level->playerRagdolls[0]->JointBroken();
    Take();
    PlayerRagdoll* extra = SpawnRagdoll({0, 0, 3});
    level->AddRagdoll(extra);
    EXPECT_EQ(Take(), (Lines{"bar 0.250", "text 1/4"}));
    for (int i = 1; i < 3; ++i) level->playerRagdolls[i]->JointBroken();
    EXPECT_FALSE(level->isTaskComplete) << "the spawned ragdoll must die too";
    extra->JointBroken();
    EXPECT_TRUE(level->isTaskComplete);
    // The level's joint strength reached the spawned ragdoll.
    for (auto& j : extra->confJoints) {
        if (!j) continue;
        EXPECT_EQ(j->BreakForce(), level->jointBreakForce);
    }
}

TEST_F(LevelTest, BossLevelCompletesWithFalse) {
    MakeLevel(1, true)->playerRagdolls[0]->JointBroken();
    EXPECT_EQ(Take(), (Lines{"text 0/1", "complete boss", "bar 1.000", "text 1/1"}));
    ShutDown();
}

TEST_F(LevelTest, EmptyLevelCompletesOnTheFirstDeathWithAFullBar) {
    MakeLevel(0);
    Take();
    EventManager::DoFireRagdollDie();
    EXPECT_EQ(Take(), (Lines{"complete", "bar 1.000", "text 1/0"}));
}

TEST_F(LevelTest, TwoBreaksWithinASecondShakeOnce) {
    Level* level = MakeLevel(1);
    engine::CameraNoise* noise = level->shaker.Get();
    ASSERT_NE(noise, nullptr);
    EventManager::DoFirRagdollJointBreak();
    Frames(30);  // half a second into the shake
    float mid = noise->amplitudeGain;
    EXPECT_GT(mid, 0.1f);
    EXPECT_LT(mid, 6.f);
    EventManager::DoFirRagdollJointBreak();  // still shaking: ignored
    Frames(1);
    EXPECT_LT(noise->amplitudeGain, mid);
    Frames(40);
    EXPECT_LE(noise->amplitudeGain, 0.1f);
    EventManager::DoFirRagdollJointBreak();  // a new shake starts at 6
    Frames(1);
    EXPECT_GT(noise->amplitudeGain, 5.f);
}

TEST_F(LevelTest, GravityIsSetByEveryLevel) {
    auto* root = Create("Low");
    auto* low = root->AddComponent<Level>();
    low->changeGravity = true;
    low->gravity = 3;
    Frames(1);
    EXPECT_EQ(engine::Physics::Gravity(), (engine::Vec3{0, -3, 0}));
    engine::DestroyImmediate(root);
    Create("Normal")->AddComponent<Level>();
    Frames(1);
    EXPECT_EQ(engine::Physics::Gravity(), (engine::Vec3{0, -9.81f, 0}));
}

}  // namespace
