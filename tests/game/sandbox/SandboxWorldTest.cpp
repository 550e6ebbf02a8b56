#include <set>

#include "engine/core/Time.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "game/core/Level.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/weapons_props/TNT.h"
#include "tests/game/sandbox/SandboxFixture.h"

using sandbox_test::SandboxFixture;

class SandboxWorldTest : public SandboxFixture {};

// Places one of `entry` at `x` on the ground; its id.
static int Place(SandboxWorld& w, const char* entry, float x, float z = 0) {
    return w.Spawn(entry, {x, 0.f, z});
}

static void ExpectSameBuild(const SandboxState& want, const SandboxState& got, const char* step) {
    std::string why;
    EXPECT_TRUE(Sandbox::SameBuild(want, got, 1e-4f, &why, true)) << step << ": " << why;
}

TEST_F(SandboxWorldTest, EveryCatalogueEntrySpawnsAWorkingObjectInEveryGroup) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    std::set<SandboxGroup> groups;
    std::vector<int> ids;
    float x = -30;
    for (const SandboxEntry& e : w->Catalogue()) {
        SCOPED_TRACE(e.id);
        groups.insert(e.group);
        const int id = w->Spawn(e.id, {x, 0, 20});
        x += 2;
        ASSERT_GT(id, 0);
        engine::SceneObject* o = w->ObjectOf(id);
        ASSERT_TRUE(o);
        EXPECT_TRUE(o->ActiveInHierarchy());
        EXPECT_EQ(w->IdOf(o), id);
        // Something to see, and but for some scenery (lamps, roads) something to touch.
        if (e.group != SandboxGroup::Scenery) {
            EXPECT_FALSE(o->GetComponentsInChildren<engine::Collider>().empty());
        }
        const bool drawn = !o->GetComponentsInChildren<engine::MeshRenderer>().empty() ||
                           !o->GetComponentsInChildren<engine::SkinnedMeshRenderer>().empty();
        EXPECT_TRUE(drawn);
        if (e.group == SandboxGroup::Ragdolls) {
            EXPECT_TRUE(o->GetComponent<PlayerRagdoll>());
        }
        ids.push_back(id);
    }
    EXPECT_EQ(groups.size(), 6u) << "every group has entries";
    EXPECT_EQ(w->Spawn("NoSuchThing", {}), 0);
    // Each placement is reported by its group and entry.
    AnalyticsManager::ClearRecorded();
    w->Spawn("TNT", {0, 0, -20});
    const auto recorded = AnalyticsManager::Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].operation, "LogSandboxObjectSpawned");
    EXPECT_EQ(recorded[0].values, std::vector<std::string>{"Weapons:TNT"});
    Frames(30);  // they run (traps, zones, rockets) without taking the sandbox down
    const SandboxState s = w->Capture();
    for (const SandboxEntry& e : w->Catalogue()) {
        bool found = false;
        for (const SandboxObject& o : s.objects) found = found || o.entry == e.id;
        EXPECT_TRUE(found) << e.id << " is still in the build";
    }
}

TEST_F(SandboxWorldTest, UndoAndRedoWalkBackAndForthThroughExactBuilds) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    w->SetSpeed(0);  // nothing moves by itself between the steps
    std::vector<SandboxState> states{w->Snapshot()};
    const int ragdoll = Place(*w, "Ragdoll#2", 0);
    // Its limbs in a pose of their own: an arm torn off (the ragdoll dies of it), the rest
    // flung and caught mid-air by the pause, so every body lies and moves as no fresh one does.
    auto* doll = w->ObjectOf(ragdoll)->GetComponent<PlayerRagdoll>();
    ASSERT_TRUE(doll && doll->confJoints.size() > 3);
    w->SetSpeed(1);
    Frames(2);
    const size_t torn = 3;
    doll->confJoints[torn]->SetBreakForce(1e-3f);
    doll->confJoints[torn]->SetBreakTorque(1e-3f);
    engine::RigidBody* arm = doll->confJoints[torn]->GetComponent<engine::RigidBody>();
    arm->SetVelocity({6, 4, 0});
    Body(*w, ragdoll)->SetAngularVelocity({0, 0, 5});
    Frames(20);
    w->SetSpeed(0);
    ASSERT_TRUE(doll->isDead);
    ASSERT_FALSE(doll->confJoints[torn]);
    states.push_back(w->Snapshot());
    ASSERT_EQ(states.back().objects.size(), 1u);
    const SandboxObject fallen = states.back().objects[0];
    EXPECT_TRUE(fallen.dead);
    EXPECT_EQ(fallen.broken, std::vector<int>{static_cast<int>(torn)});
    EXPECT_GT(fallen.pose.size(), 10u);
    const int boulder = Place(*w, "Boulder", 3, 1);
    states.push_back(w->Snapshot());
    const int katana = Place(*w, "Katana", -3, 1);
    states.push_back(w->Snapshot());
    ASSERT_TRUE(w->Move(boulder, {4, 0.5f, 2}));
    states.push_back(w->Snapshot());
    ASSERT_TRUE(w->Rotate(ragdoll, 90));
    states.push_back(w->Snapshot());
    ASSERT_TRUE(w->Lift(katana, 1.5f));
    states.push_back(w->Snapshot());
    ASSERT_TRUE(w->Freeze(boulder, true));
    states.push_back(w->Snapshot());
    const int copy = w->Duplicate(boulder);
    ASSERT_GT(copy, 0);
    states.push_back(w->Snapshot());
    ASSERT_GT(w->Join(SandboxJointKind::Rope, Body(*w, copy), Body(*w, copy)->Position(),
                      Body(*w, boulder), Body(*w, boulder)->Position()),
              0);
    states.push_back(w->Snapshot());
    ASSERT_TRUE(w->Delete(katana));
    states.push_back(w->Snapshot());
    w->ClearAll();
    states.push_back(w->Snapshot());
    EXPECT_TRUE(states.back().objects.empty());

    EXPECT_FLOAT_EQ(states[5].objects[0].yaw, 90);
    EXPECT_TRUE(states[7].objects[1].frozen);
    EXPECT_EQ(states[9].joints.size(), 1u);

    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(w->Undo());
        ExpectSameBuild(states[i - 1], w->Snapshot(), "undo");
    }
    EXPECT_FALSE(w->Undo());
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(w->Redo());
        ExpectSameBuild(states[i], w->Snapshot(), "redo");
    }
    EXPECT_FALSE(w->Redo());
    // The ragdoll came back as it lay: dead, its arm off, every limb where it was.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(w->Undo());  // before the clear and the delete
    engine::SceneObject* back = w->ObjectOf(ragdoll);
    ASSERT_TRUE(back);
    auto* again = back->GetComponent<PlayerRagdoll>();
    EXPECT_TRUE(again->isDead);
    EXPECT_FALSE(again->confJoints[torn]) << "the torn arm's joint stays broken";
    EXPECT_TRUE(again->confJoints[torn - 1]);
    const SandboxObject& lying = states[states.size() - 3].objects[0];
    ASSERT_EQ(lying.id, ragdoll);
    EXPECT_EQ(lying.pose.size(), fallen.pose.size());
    for (const SandboxBodyPose& p : lying.pose) {
        engine::Transform* t =
            p.body.empty() ? &back->GetTransform() : back->GetTransform().Find(p.body);
        ASSERT_TRUE(t) << p.body;
        auto* rb = t->Owner()->GetComponent<engine::RigidBody>();
        ASSERT_TRUE(rb) << p.body;
        EXPECT_LT((rb->Position() - p.position).Length(), 1e-4f) << p.body;
        EXPECT_GT(std::fabs(engine::Dot(rb->Rotation(), p.rotation)), 1 - 1e-5f) << p.body;
        EXPECT_LT((rb->Velocity() - p.velocity).Length(), 1e-4f) << p.body;
    }
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(w->Redo());
    // Restored objects are live ones: the frozen boulder's bodies are kinematic again.
    ASSERT_TRUE(w->Undo());  // back before the clear
    ASSERT_TRUE(w->Undo());  // and before the delete
    engine::RigidBody* b = Body(*w, boulder);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->IsKinematic());
    EXPECT_EQ(w->JointCount(), 1u);
    // A new action forgets what could be redone.
    Place(*w, "TNT", 6);
    EXPECT_FALSE(w->Redo());
}

TEST_F(SandboxWorldTest, UndoKeepsTheLastFiftyActions) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    w->SetSpeed(0);
    for (int i = 0; i < 60; ++i) Place(*w, "Boulder", static_cast<float>(i % 10) * 2 - 10, i / 10);
    EXPECT_EQ(w->UndoCount(), SandboxWorld::kUndoLimit);
    int undone = 0;
    while (w->Undo()) ++undone;
    EXPECT_EQ(undone, 50);
    EXPECT_EQ(w->ObjectCount(), 10u) << "the first ten placements are older than the history";
}

TEST_F(SandboxWorldTest, FrozenObjectsHoldTheirPlaceWhileTimeRuns) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    const int held = w->Spawn("Boulder", {0, 3, 0});
    const int loose = w->Spawn("Boulder", {2, 3, 0});
    ASSERT_TRUE(w->Freeze(held, true));
    Frames(60);
    EXPECT_NEAR(Body(*w, held)->Position().y, 3.f, 0.01f) << "hangs in the air";
    EXPECT_LT(Body(*w, loose)->Position().y, 1.f) << "fell";
    ASSERT_TRUE(w->Freeze(held, false));
    Frames(60);
    EXPECT_LT(Body(*w, held)->Position().y, 1.f);
}

TEST_F(SandboxWorldTest, TheClockRunsAtTheSandboxSpeeds) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    for (float s : {0.1f, 0.25f, 0.5f, 1.f, 0.f}) {
        w->SetSpeed(s);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), s);
    }
    w->SetSpeed(0.3f);
    EXPECT_FLOAT_EQ(w->Speed(), 0.25f) << "snaps to the nearest offered speed";
}

TEST_F(SandboxWorldTest, AStepWhilePausedRunsOneDisplayFrameOfGameTime) {
    // Paused before the first frame: no game time is banked towards a physics step.
    SandboxWorld* w = OpenWorld({}, true, true);
    ASSERT_TRUE(w);
    const int id = w->Spawn("Boulder", {0, 5, 0});
    const float y0 = Body(*w, id)->Position().y;
    const auto physicsSteps = [&] { return engine::PhysicsSystem::Of(*w).StepCount(); };
    const uint64_t steps0 = physicsSteps();
    const double t0 = engine::Time::Now();
    Frames(30);
    EXPECT_FLOAT_EQ(Body(*w, id)->Position().y, y0) << "paused";
    EXPECT_EQ(engine::Time::Now(), t0);
    // Each step is 1/60 s of game time however long the real frame that runs it is; the
    // physics runs what that time holds (a 0.02 s step every few frames), the frames between
    // run none.
    const double frame = 1.0 / 60.0;
    const double realFrames[] = {1.0 / 60, 0.1, 1.0 / 240};
    for (int press = 1; press <= 6; ++press) {
        w->StepFrame();
        Frames(1, realFrames[press % 3]);
        EXPECT_NEAR(engine::Time::Now() - t0, press * frame, 1e-6) << "press " << press;
        Frames(5);
        EXPECT_NEAR(engine::Time::Now() - t0, press * frame, 1e-6) << "stopped after " << press;
        if (press == 3) {
            EXPECT_EQ(physicsSteps() - steps0, 2u) << "0.05 s holds two steps";
        }
    }
    EXPECT_EQ(physicsSteps() - steps0, 5u) << "0.1 s holds five";
    const float y1 = Body(*w, id)->Position().y;
    EXPECT_LT(y1, y0) << "the steps moved the world";
    Frames(30);
    EXPECT_FLOAT_EQ(Body(*w, id)->Position().y, y1) << "and the clock stopped again";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0);
    // Running, a step asks for nothing: the clock runs at its speed.
    w->SetSpeed(1);
    w->StepFrame();
    EXPECT_FALSE(engine::Time::StepPending());
}

TEST_F(SandboxWorldTest, DeadRagdollsStayAndTheLevelNeverCompletesWhileEditing) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    int completed = 0;
    EventManager::OnLevelComplete.Subscribe(this, [&](bool) { ++completed; });
    const int id = Place(*w, "Ragdoll#0", 0);
    Frames(5);
    auto* ragdoll = w->ObjectOf(id)->GetComponent<PlayerRagdoll>();
    ragdoll->JointBroken();
    GetEngine().Advance(6);  // past the levels' 4-second hide
    EventManager::OnLevelComplete.Unsubscribe(this);
    EXPECT_TRUE(w->ObjectOf(id)->ActiveSelf());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(w->Capture().objects.size(), 1u);
}

TEST_F(SandboxWorldTest, ATntBlastPushesEveryBodyInItsRadiusLessWithDistance) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    const int tnt = w->Spawn("TNT", {0, 0.3f, 0});
    const int near = w->Spawn("Boulder", {1.5f, 0, 0});
    const int far = w->Spawn("Boulder", {-4, 0, 0});
    const int beyond = w->Spawn("Boulder", {0, 0, 9});
    ASSERT_TRUE(tnt && near && far && beyond);
    w->Freeze(tnt, true);
    Frames(60);  // everything settles
    const engine::Vec3 beyondBefore = Body(*w, beyond)->Velocity();
    // The bundle goes off as it does on a limb: its collider leaves the world.
    TNT* bundle = w->ObjectOf(tnt)->GetComponentInChildren<TNT>();
    ASSERT_TRUE(bundle && bundle->_collider);
    bundle->_collider->Owner()->SetActive(false);
    Frames(2);
    const engine::Vec3 vn = Body(*w, near)->Velocity();
    const engine::Vec3 vf = Body(*w, far)->Velocity();
    EXPECT_GT(vn.x, 0.5f) << "pushed away from the blast";
    EXPECT_LT(vf.x, -0.05f);
    EXPECT_GT(vn.Length(), vf.Length()) << "less further out";
    EXPECT_LT((Body(*w, beyond)->Velocity() - beyondBefore).Length(), 0.05f)
        << "outside the radius";
}
