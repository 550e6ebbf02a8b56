// What falls out of a level goes: a ragdoll below the kill height dies as any ragdoll does (once,
// counted by the level) and is removed, any other body is removed, and nothing that stays on
// the level is touched. The boss levels of the game scene complete when their last ragdoll is
// flung off the edge.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/components/PhysicsSystem.h"
#include "game/core/EventManager.h"
#include "game/core/Level.h"
#include "tests/game/ragdoll/RagdollFixture.h"
#include "tests/game/weapons_props/PropLevelFixture.h"

namespace {

using engine::Vec3;

/// Lifts `r` clear of the ground and sends every body of it off the same way, as a hard
/// fling does: no joint feels it, and no foot drags on the ground.
void Fling(const PlayerRagdoll& r, Vec3 velocity) {
    const std::vector<engine::RigidBody*> bodies =
        r.Owner()->GetComponentsInChildren<engine::RigidBody>(true);
    // Every limb's place first: a limb's object moves its children along.
    std::vector<Vec3> at;
    for (engine::RigidBody* rb : bodies) at.push_back(rb->Position() + Vec3{0, 1, 0});
    for (size_t i = 0; i < bodies.size(); ++i) {
        bodies[i]->SetPosition(at[i]);
        bodies[i]->SetVelocity(velocity);
    }
}

// Height of the lowest body's centre of mass of `r`.
float LowestBody(const PlayerRagdoll& r) {
    float y = INFINITY;
    for (engine::RigidBody* rb : r.Owner()->GetComponentsInChildren<engine::RigidBody>())
        y = std::min(y, rb->WorldCenterOfMass().y);
    return y;
}

class KillHeightTest : public ragdoll_test::RagdollFixture {
protected:
    KillHeightTest() {
        EventManager::OnLevelComplete.Subscribe(this, [this](bool) { ++completions; });
        EventManager::OnRagdollDie.Subscribe(this, [this] {
            if (watched) diedAt.push_back(LowestBody(*watched));
        });
    }
    ~KillHeightTest() override {
        ShutDown();
        EventManager::OnLevelComplete.Unsubscribe(this);
        EventManager::OnRagdollDie.Unsubscribe(this);
        engine::Physics::SetGravity({0, -9.81f, 0});
    }
    /// A level whose ground (a 40 m square, top at y = 0, bottom at -1) is its own child, with
    /// ragdolls standing at `at`; not started yet.
    Level* MakeLevel(const std::vector<Vec3>& at) {
        root = Create("Level");
        auto* ground = Create("Ground", &root->GetTransform());
        ground->SetTag("Ground");
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        auto* level = root->AddComponent<Level>();
        for (Vec3 p : at) {
            PlayerRagdoll* r = SpawnRagdoll(p);
            r->GetTransform().SetParent(&root->GetTransform());
            level->playerRagdolls.emplace_back(r);
        }
        return level;
    }
    static std::vector<engine::RigidBody*> Bodies(const PlayerRagdoll& r) {
        return r.Owner()->GetComponentsInChildren<engine::RigidBody>(true);
    }
    engine::SceneObject* root = nullptr;
    int completions = 0;
    engine::Ref<PlayerRagdoll> watched;  // whose lowest limb's height each death records
    std::vector<float> diedAt;
};

TEST_F(KillHeightTest, ComesFromTheLevelsLowestColliderUnlessAuthored) {
    struct Case {
        const char* name;
        bool pit;                       // a 5 m deep pit box under the ground
        std::optional<float> authored;  // the level's own killHeight
        float expected;
    } cases[] = {
        {"ground only: its bottom less the margin", false, {}, -1 - Level::kKillMargin},
        {"the pit's bottom is lower still", true, {}, -6 - Level::kKillMargin},
        {"an authored height wins", true, -3.f, -3},
    };
    for (const Case& c : cases) {
        Level* level = MakeLevel({});
        level->killHeight = c.authored;
        if (c.pit) {
            auto* pit = Create("Pit", &root->GetTransform());
            pit->GetTransform().SetPosition({0, -3.5f, 0});
            pit->AddComponent<engine::BoxCollider>()->SetSize({2, 5, 2});
        }
        Frames(1);
        EXPECT_NEAR(level->KillHeight(), c.expected, 0.05f) << c.name;
        engine::DestroyImmediate(root);
    }
    // A level with nothing solid in it measures from its own place.
    auto* empty = Create("Empty");
    empty->GetTransform().SetPosition({0, 4, 0});
    Level* bare = empty->AddComponent<Level>();
    Frames(1);
    EXPECT_NEAR(bare->KillHeight(), 4 - Level::kKillMargin, 1e-4f);
}

TEST_F(KillHeightTest, RagdollFlungOffDiesOnceAndGoesWhileOneOnTheLevelIsUntouched) {
    ragdoll_test::RagdollEventCounter events;
    Level* level = MakeLevel({{0, 0, 0}, {15, 0, 0}});
    Frames(1);
    PlayerRagdoll* stays = level->playerRagdolls[0].Get();
    PlayerRagdoll* flung = level->playerRagdolls[1].Get();
    const Vec3 standsAt = Hips(*stays)->GetTransform().Position();
    watched = flung;
    Fling(*flung, {10, 4, 0});  // over the ground's edge at x = 20 before it comes down
    ASSERT_TRUE(FramesUntil([&] { return flung->isDead; }, 400))
        << "still alive at y " << Hips(*flung)->GetTransform().Position().y;

    // The normal death, once: counted, one joint-break event, the level's progress moved on.
    EXPECT_EQ(events.deaths, 1);
    EXPECT_EQ(events.jointBreaks, 1);
    EXPECT_EQ(level->currentAmount, 1);
    ASSERT_EQ(diedAt.size(), 1u);
    EXPECT_LT(diedAt[0], level->KillHeight()) << "it died of the fall, not of a landing";
    // Gone at once, every body out of the world (no four seconds of falling on).
    EXPECT_FALSE(flung->Owner()->ActiveInHierarchy());
    for (engine::RigidBody* rb : Bodies(*flung)) EXPECT_FALSE(rb->Body()) << rb->Owner()->Name();
    Frames(300);
    EXPECT_EQ(events.deaths, 1) << "a removed ragdoll does not die again";
    EXPECT_EQ(completions, 0);

    // The one on the level stands where it stood, alive.
    EXPECT_FALSE(stays->isDead);
    EXPECT_TRUE(stays->Owner()->ActiveInHierarchy());
    EXPECT_LT(engine::Distance(Hips(*stays)->GetTransform().Position(), standsAt), 0.05f);
    stays->JointBroken();
    EXPECT_EQ(completions, 1) << "the fallen ragdoll counted towards the objective";
}

TEST_F(KillHeightTest, DeadRagdollLosesOnlyTheLimbThatFellOff) {
    ragdoll_test::RagdollEventCounter events;
    Level* level = MakeLevel({{0, 0, 0}});
    Frames(1);
    PlayerRagdoll* r = level->playerRagdolls[0].Get();
    r->JointBroken();
    // Its arm torn off and fallen below the level.
    engine::SceneObject* arm = Limb(*r, "Armature/Hips/Spine/LeftUpperArm");
    ASSERT_NE(arm, nullptr);
    engine::DestroyImmediate(arm->GetComponent<engine::ConfigurableJoint>());
    for (engine::RigidBody* rb : arm->GetComponentsInChildren<engine::RigidBody>())
        rb->SetPosition(rb->Position() + Vec3{0, level->KillHeight() - 2, 0});
    Frames(10);  // a sixth of a second: the level looks below every few physics steps
    EXPECT_FALSE(arm->ActiveInHierarchy()) << "the arm (and its hand) went";
    EXPECT_TRUE(Hips(*r)->ActiveInHierarchy())
        << "the body on the level stays for its four seconds";
    EXPECT_EQ(events.deaths, 1);
    EXPECT_EQ(events.jointBreaks, 1) << "no death path for a ragdoll already dead";
}

TEST_F(KillHeightTest, OtherBodiesThatLeaveTheWorldAreRemoved) {
    Level* level = MakeLevel({});
    Frames(1);
    auto drop = [&](const char* prefab, Vec3 at) {
        engine::SceneObject* o = engine::Instantiate(engine::Resources::LoadPrefab(prefab), at,
                                                     engine::Quat::Identity());
        return engine::Ref<engine::SceneObject>(o);
    };
    // A weapon dropped past the edge of the ground, one on it, and a boulder rolled off.
    auto katanaOff = drop("Katana", {25, 2, 0});
    auto katanaOn = drop("Katana", {0, 2, 0});
    auto boulder = drop("Boulder", {-19, 1, 0});
    boulder->GetComponent<engine::RigidBody>()->SetVelocity({-8, 2, 0});
    // Something the game moves by code stays wherever code puts it.
    auto* lift = Create("Lift");
    lift->GetTransform().SetPosition({0, level->KillHeight() - 5, 0});
    lift->AddComponent<engine::BoxCollider>();
    lift->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
    Frames(240);
    EXPECT_FALSE(katanaOff) << "a weapon that fell out of the world is destroyed";
    EXPECT_FALSE(boulder) << "and so is a prop";
    ASSERT_TRUE(katanaOn);
    EXPECT_TRUE(katanaOn->ActiveInHierarchy());
    EXPECT_GT(katanaOn->GetTransform().Position().y, -0.5f) << "the one on the ground lies there";
    EXPECT_TRUE(lift->ActiveInHierarchy());
    EXPECT_EQ(completions, 0) << "no ragdoll, no death";
}

// The game scene's boss levels: every ragdoll killed but one, which is flung off the level.
class BossFlingTest : public props_test::PropLevelFixture,
                      public ::testing::WithParamInterface<int> {
protected:
    BossFlingTest() {
        EventManager::OnLevelComplete.Subscribe(
            this, [this](bool normal) { completed.push_back(normal); });
    }
    ~BossFlingTest() override { EventManager::OnLevelComplete.Unsubscribe(this); }
    std::vector<bool> completed;
};

TEST_P(BossFlingTest, LastRagdollFlungOffCompletesTheLevel) {
    ASSERT_TRUE(LoadLevel(GetParam(), true));
    ASSERT_TRUE(level->isBossLevel);
    Frames(30);
    ASSERT_GE(level->playerRagdolls.size(), 2u);
    for (size_t i = 0; i + 1 < level->playerRagdolls.size(); ++i)
        level->playerRagdolls[i]->JointBroken();
    ASSERT_TRUE(completed.empty());
    // The last one stands free (the first ones of a level may ride props).
    PlayerRagdoll* last = level->playerRagdolls.back().Get();
    float diedAt = 0;
    EventManager::OnRagdollDie.Subscribe(this, [&diedAt, last] { diedAt = LowestBody(*last); });
    // Up and out towards the camera, over the front edge, where no prop stands in the way.
    Fling(*last, {0, 10, -16});
    const bool done = FramesUntil([&] { return !completed.empty(); }, 60 * 8);
    EventManager::OnRagdollDie.Unsubscribe(this);
    EXPECT_TRUE(done) << "the level waits on a falling ragdoll";
    EXPECT_EQ(completed, std::vector<bool>{false}) << "once, as a boss level";
    EXPECT_TRUE(last->isDead);
    EXPECT_LT(diedAt, level->KillHeight()) << "it died of the fall";
    EXPECT_FALSE(last->Owner()->ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(EveryBoss, BossFlingTest, ::testing::Values(0, 1, 2, 3),
                         [](const auto& param) {
                             return "Boss" + std::to_string(param.param + 1);
                         });

}  // namespace
