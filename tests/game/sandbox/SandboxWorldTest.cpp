#include <set>

#include "engine/core/Time.h"
#include "engine/physics/components/Collider.h"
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
    EXPECT_TRUE(Sandbox::SameBuild(want, got, 1e-4f, &why)) << step << ": " << why;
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
    std::vector<SandboxState> states{w->Capture()};
    const int ragdoll = Place(*w, "Ragdoll#2", 0);
    states.push_back(w->Capture());
    const int boulder = Place(*w, "Boulder", 3, 1);
    states.push_back(w->Capture());
    const int katana = Place(*w, "Katana", -3, 1);
    states.push_back(w->Capture());
    ASSERT_TRUE(w->Move(boulder, {4, 0.5f, 2}));
    states.push_back(w->Capture());
    ASSERT_TRUE(w->Rotate(ragdoll, 90));
    states.push_back(w->Capture());
    ASSERT_TRUE(w->Lift(katana, 1.5f));
    states.push_back(w->Capture());
    ASSERT_TRUE(w->Freeze(boulder, true));
    states.push_back(w->Capture());
    const int copy = w->Duplicate(boulder);
    ASSERT_GT(copy, 0);
    states.push_back(w->Capture());
    ASSERT_GT(w->Join(SandboxJointKind::Rope, Body(*w, copy), Body(*w, copy)->Position(),
                      Body(*w, boulder), Body(*w, boulder)->Position()),
              0);
    states.push_back(w->Capture());
    ASSERT_TRUE(w->Delete(katana));
    states.push_back(w->Capture());
    w->ClearAll();
    states.push_back(w->Capture());
    EXPECT_TRUE(states.back().objects.empty());

    EXPECT_FLOAT_EQ(states[5].objects[0].yaw, 90);
    EXPECT_TRUE(states[7].objects[1].frozen);
    EXPECT_EQ(states[9].joints.size(), 1u);

    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(w->Undo());
        ExpectSameBuild(states[i - 1], w->Capture(), "undo");
    }
    EXPECT_FALSE(w->Undo());
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(w->Redo());
        ExpectSameBuild(states[i], w->Capture(), "redo");
    }
    EXPECT_FALSE(w->Redo());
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

TEST_F(SandboxWorldTest, TheClockRunsAtTheSandboxSpeedsAndStepsOnceWhenPaused) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    for (float s : {0.1f, 0.25f, 0.5f, 1.f, 0.f}) {
        w->SetSpeed(s);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), s);
    }
    w->SetSpeed(0.3f);
    EXPECT_FLOAT_EQ(w->Speed(), 0.25f) << "snaps to the nearest offered speed";
    w->SetSpeed(0);
    const int id = w->Spawn("Boulder", {0, 5, 0});
    const float y0 = Body(*w, id)->Position().y;
    Frames(30);
    EXPECT_FLOAT_EQ(Body(*w, id)->Position().y, y0) << "paused";
    w->StepFrame();
    for (int i = 0; i < 3 && Body(*w, id)->Position().y == y0; ++i) Frames(1);
    const float y1 = Body(*w, id)->Position().y;
    EXPECT_LT(y1, y0) << "one step ran";
    Frames(30);
    EXPECT_FLOAT_EQ(Body(*w, id)->Position().y, y1) << "and the clock stopped again";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0);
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
