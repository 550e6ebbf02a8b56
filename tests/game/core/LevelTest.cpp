// The level objective: progress after every death, completion once, spawned ragdolls raising
// the target, camera shake, gravity per level; and the level's second camera framing.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/VirtualCamera.h"
#include "game/core/Level.h"
#include "game/core/LevelCameraFollow.h"
#include "game/ragdoll/RagdollJoint.h"
#include "tests/game/ragdoll/RagdollFixture.h"

namespace {

// Plays levels with real ragdolls and checks what Level publishes and changes in the engine.
// LevelTest turns the progress-text, progress-bar and completion events into strings in one shared
// log, so a single comparison covers both their values and their order. MakeLevel starts a level,
// breaking a joint or firing an event moves it on, and Take empties the log between steps.
// LevelCameraFollowTest leaves the log out: it moves a body into a trigger volume and compares the
// camera's position halfway through and after the transition.
class LevelTest : public ragdoll_test::RagdollFixture {
protected:
    // Subscribes before a level exists, so the "text 0/n" published when a level starts is logged
    // too.
    LevelTest() {
        EventManager::OnUpdateProgressText.Subscribe(
            this, [this](const std::string& t) { log.push_back("text " + t); });
        EventManager::OnUpdateProgressBar.Subscribe(
            this, [this](float v) { log.push_back(fmt::format("bar {:.3f}", v)); });
        EventManager::OnLevelComplete.Subscribe(
            this, [this](bool v) { log.push_back(v ? "complete" : "complete boss"); });
        CreateGround();
    }
    // The scene goes first, while the handlers can still run. They capture this and the events are
    // static, so they must be removed before the fixture dies. Gravity is global as well and would
    // carry over into later tests.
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
        // The list has to be full before the frame below, in which the level publishes its target:
        // n = 3 gives "text 0/3".
        for (int i = 0; i < n; ++i)
            level->playerRagdolls.emplace_back(SpawnRagdoll({1.5f * i, 0, 0}));
        Frames(1);
        return level;
    }
    // Returns the lines so far and leaves the log empty, so the next check sees new events alone.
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
    // Three ragdolls plus the death fired by hand: the count runs past the target of 3.
    EXPECT_EQ(level->currentAmount, 4);
}

TEST_F(LevelTest, SpawnedRagdollRaisesTheTarget) {
    Level* level = MakeLevel(3);
    level->playerRagdolls[0]->JointBroken();
    Take();
    PlayerRagdoll* extra = SpawnRagdoll({0, 0, 3});
    level->AddRagdoll(extra);
    // One death out of a target raised from 3 to 4 gives 0.250; AddRagdoll publishes this at once,
    // without waiting for a death.
    EXPECT_EQ(Take(), (Lines{"bar 0.250", "text 1/4"}));
    // Starts at 1 because ragdoll 0 is already dead. After this loop three have died, which would
    // have met the old target.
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

// With a target of zero the bar must still read 1.000, not the infinity that 1/0 would give.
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
    // A restarted shake would have jumped back towards 6; a value below mid shows the first one is
    // still fading.
    EXPECT_LT(noise->amplitudeGain, mid);
    // 30 + 1 + 40 frames come to about 1.2 seconds, past the end of the one-second shake.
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
    // Leaves changeGravity at its default, yet must bring back -9.81; otherwise the 3 of the level
    // before would stay in force.
    Create("Normal")->AddComponent<Level>();
    Frames(1);
    EXPECT_EQ(engine::Physics::Gravity(), (engine::Vec3{0, -9.81f, 0}));
}

class LevelCameraFollowTest : public ragdoll_test::RagdollFixture {
protected:
    ~LevelCameraFollowTest() override { ShutDown(); }
};

TEST_F(LevelCameraFollowTest, ALimbReachingTheVolumeMovesTheCameraToTheSecondFraming) {
    struct Case {
        const char* name;
        bool limb;          // the body that enters is a ragdoll limb
        bool followTarget;  // the volume has a follow target
        float seconds;      // timeToTransition
        bool moves;
    };
    const Case cases[] = {
        {"a limb, the default second", true, true, 1, true},
        {"a limb, two seconds", true, true, 2, true},
        {"a crate", false, true, 1, false},
        {"a limb, but no follow target", true, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* cam = Create("VCam");
        auto* vcam = cam->AddComponent<engine::VirtualCamera>();
        const engine::Vec3 start{3, 5, -8};
        cam->GetTransform().SetPosition(start);
        auto* zone = Create("FollowZone");
        zone->GetTransform().SetPosition({0, 1, 10});
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(true);
        auto* follow = zone->AddComponent<LevelCameraFollow>();
        follow->vCam = vcam;
        follow->timeToTransition = c.seconds;
        if (c.followTarget) follow->followTarget = &Create("Target")->GetTransform();
        auto* body = Create(c.limb ? "Hand" : "Crate");
        body->GetTransform().SetPosition({0, 1, 0});
        auto* rb = body->AddComponent<engine::RigidBody>();
        rb->SetUseGravity(false);
        body->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        if (c.limb) body->AddComponent<RagdollJoint>();
        // The body starts at z = 0, outside the box, which spans z 9 to 11, so the move below is a
        // real entry.
        Frames(2, 0.02);
        rb->SetPosition({0, 1, 10});
        // Halfway through the transition the default easing (out-quad) has covered 75 %; the
        // camera's x is never touched.
        Frames(static_cast<int>(std::lround(c.seconds / 2 / 0.02f)), 0.02);
        // From y 5 to 20 and z -8 to -30, 75 % of the way is y 16.25, z -24.5. Near this point one
        // frame moves the camera by over 0.25, so the 0.05 tolerance also catches a transition
        // that is a frame early or late.
        const engine::Vec3 half =
            c.moves ? engine::Vec3{3, 5 + 15 * 0.75f, -8 - 22 * 0.75f} : start;
        EXPECT_LT(engine::Distance(cam->GetTransform().Position(), half), 0.05f) << "halfway";
        // Runs to one and a half times the duration, so the camera must also stay at its end
        // position.
        Frames(static_cast<int>(std::lround(c.seconds / 0.02f)), 0.02);
        const engine::Vec3 end = c.moves ? engine::Vec3{3, 20, -30} : start;
        EXPECT_LT(engine::Distance(cam->GetTransform().Position(), end), 1e-3f) << "at the end";
        // The cases share one scene. Without this, the old volume and body would still be there
        // for the next case; the frame after it lets the destruction take effect.
        for (engine::SceneObject* o : ActiveScene().Objects()) engine::Destroy(o);
        Frames(1, 0.02);
    }
}

}  // namespace
