// The props and traps on their real templates in their real levels, set off the way a
// player does it: a tap, a drag of a ragdoll, a lever or a spear, with the edge cases that
// matter (one-shot props act once, deaths come through JointBroken once, delays in game or
// real time as each prop counts them).
#include <algorithm>
#include <cmath>

#include "tests/game/weapons_props/PropLevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/Layers.h"
#include "game/weapons_props/Break.h"
#include "game/weapons_props/Domino.h"
#include "game/weapons_props/Hydrant.h"
#include "game/weapons_props/PianoBreak.h"
#include "game/weapons_props/SpearHitter.h"
#include "game/weapons_props/SpearManager.h"
#include "game/weapons_props/SupportingWood.h"
#include "game/weapons_props/TruckDoorManager.h"
#include "game/weapons_props/WindZone.h"

namespace {

using props_test::PropLevelFixture;

class PropsTest : public PropLevelFixture {
protected:
    ~PropsTest() override { engine::Time::SetTimeScale(1); }
    engine::Vec3 PosOf(std::string_view path) const { return Find(path)->GetTransform().Position(); }
    int CountNamed(std::string_view prefix) const {
        int n = 0;
        for (engine::SceneObject* o : const_cast<PropsTest*>(this)->ActiveScene().Objects())
            if (o->Name().rfind(prefix, 0) == 0 && o->ActiveInHierarchy() && !o->IsDestroying()) ++n;
        return n;
    }
};

TEST_F(PropsTest, HydrantTapBlowsEveryCapOnce) {
    ASSERT_TRUE(LoadLevelNamed("Level08"));
    auto* h1 = FindComponent<Hydrant>("Hydrant1");
    auto* h2 = FindComponent<Hydrant>("Hydrant2");
    ASSERT_TRUE(h1 && h2);
    EXPECT_FALSE(Find("Hydrant1/WaterStream")->ActiveSelf());
    EXPECT_TRUE(Find("Hydrant1/Drip")->ActiveSelf());
    const float capY = PosOf("Hydrant1/Cap").y;
    // A press on the first hydrant: every hydrant runs its own test and bursts.
    GetEngine().GetInput().InjectPointerDown(ScreenOf(PosOf("Hydrant1") + engine::Vec3{0, 0.45f, 0}));
    Frames(1);
    GetEngine().GetInput().InjectPointerUp(ScreenOf(PosOf("Hydrant1")));
    Frames(20);
    for (const char* h : {"Hydrant1", "Hydrant2"}) {
        SCOPED_TRACE(h);
        auto* hydrant = FindComponent<Hydrant>(h);
        EXPECT_TRUE(hydrant->isExploded);
        EXPECT_FALSE(hydrant->Enabled());
        EXPECT_TRUE(Find(std::string(h) + "/WaterStream")->ActiveSelf());
        EXPECT_FALSE(Find(std::string(h) + "/Drip")->ActiveSelf());
        EXPECT_FALSE(hydrant->cap->IsKinematic());
    }
    EXPECT_GT(PosOf("Hydrant1/Cap").y, capY + 0.5f) << "the cap flies up";
    // A second burst does nothing more.
    const engine::Vec3 v = h1->cap->Velocity();
    h1->Explode();
    EXPECT_EQ(h1->cap->Velocity(), v);
}

TEST_F(PropsTest, HydrantBurstsWhenARagdollRunsIntoIt) {
    ASSERT_TRUE(LoadLevelNamed("Level08"));
    auto* h1 = FindComponent<Hydrant>("Hydrant1");
    // Carry the first ragdoll onto the first hydrant.
    EXPECT_TRUE(Carry(PosOf("Ragdoll1/Armature/Hips"), PosOf("Hydrant1") + engine::Vec3{0, 1.2f, 0},
                      [&] { return h1->isExploded; }));
}

TEST_F(PropsTest, PianoBurstsIntoKeysOnceAfterARealDelay) {
    ASSERT_TRUE(LoadLevelNamed("Level11"));
    auto* piano = FindComponent<PianoBreak>("Piano");
    ASSERT_NE(piano, nullptr);
    ASSERT_TRUE(Carry(PosOf("Ragdoll1/Armature/Hips"), PosOf("Piano") + engine::Vec3{0, 2.2f, 0},
                      [&] { return piano->isBroken; }));
    // Slow motion from the touch on does not stretch the keys' real delay.
    engine::Time::SetTimeScale(0.25f);
    const double brokeAt = engine::Time::RealNow();
    EXPECT_EQ(CountNamed("PianoKey"), 0) << "the keys wait for the delay";
    while (CountNamed("PianoKey") == 0 && engine::Time::RealNow() - brokeAt < 2) Frames(1);
    // Measured from the frame after the touch; a scaled delay would take four times as long.
    EXPECT_NEAR(engine::Time::RealNow() - brokeAt, piano->brokenKeyDelayTime, 3.0 / 60);
    EXPECT_EQ(CountNamed("PianoKey"), 8);
    piano->PianoBroken();
    Frames(30);
    EXPECT_EQ(CountNamed("PianoKey"), 8) << "a piano breaks once";
}

TEST_F(PropsTest, PullingAPlankOutOfTheTowerFreesEveryPlank) {
    ASSERT_TRUE(LoadLevelNamed("Level14"));
    std::vector<SupportingWood*> planks = level->GetComponentsInChildren<SupportingWood>();
    ASSERT_EQ(planks.size(), 3u);
    int kinematic = 0;
    for (auto* p : planks) kinematic += p->rigidbody->IsKinematic() ? 1 : 0;
    EXPECT_EQ(kinematic, 2) << "the props hold the tower; the loose plank is the player's";
    int drags = 0;
    EventManager::OnWoodDrag.Subscribe(this, [&drags] { ++drags; });
    auto freed = [&] {
        for (auto* p : planks)
            if (p->rigidbody->IsKinematic()) return false;
        return true;
    };
    EXPECT_TRUE(Carry(PosOf("Tower/LoosePlank"), PosOf("Tower/LoosePlank") + engine::Vec3{2.5f, 0.4f, -1.0f}, freed, 200, 0.6f));
    EXPECT_GE(drags, 1);
    EventManager::OnWoodDrag.Unsubscribe(this);
}

TEST_F(PropsTest, WindFanBlowsARagdollCarriedIntoItsStream) {
    ASSERT_TRUE(LoadLevelNamed("Level12"));
    auto* wind = FindComponent<WindZone>("Fan/Wind");
    ASSERT_NE(wind, nullptr);
    EXPECT_TRUE(wind->RigidbodiesInWindZoneList.empty()) << "nobody stands in the wind";
    engine::RigidBody* hips = FindComponent<engine::RigidBody>("Ragdoll1/Armature/Hips");
    EXPECT_TRUE(Carry(hips->Position(), PosOf("Fan/Wind"), [&] { return !wind->RigidbodiesInWindZoneList.empty(); }, 200));
    Frames(10);
    EXPECT_GT(hips->Velocity().x, 0.5f) << "blown away from the fan";
}

TEST_F(PropsTest, DominoesFallInARowEachPushedOnce) {
    ASSERT_TRUE(LoadLevelNamed("Level09"));
    std::vector<Domino*> row;
    for (int i = 1; i <= 8; ++i) row.push_back(FindComponent<Domino>("Dominoes/Domino" + std::to_string(i)));
    for (auto* d : row) ASSERT_NE(d, nullptr);
    ASSERT_TRUE(row[0]->isFirst);
    // The player tips the first domino over by its top.
    Drag(PosOf("Dominoes/Domino1"), PosOf("Dominoes/Domino2") + engine::Vec3{0, 0.3f, 0}, 15, 0, 0.2f);
    Frames(240);
    EXPECT_FALSE(row[0]->isHit) << "the first domino is never pushed by a neighbour";
    for (size_t i = 1; i < row.size(); ++i) EXPECT_TRUE(row[i]->isHit) << "domino " << i + 1;
    // A touch after the push changes nothing.
    const engine::Vec3 v = row[3]->_rb->Velocity();
    row[3]->ApplyForce();
    EXPECT_EQ(row[3]->_rb->Velocity(), v);
}

TEST_F(PropsTest, BoulderSmashesCratesIntoScaledBrokenCopies) {
    struct Case {
        const char* crate;
        float scale;
    };
    for (const Case& c : {Case{"Crate4", 1.f}, Case{"Crate4", 2.f}}) {
        SCOPED_TRACE(c.scale);
        ASSERT_TRUE(LoadLevelNamed("Level10"));
        engine::SceneObject* crate = Find(c.crate);
        ASSERT_NE(crate, nullptr);
        crate->GetTransform().SetLocalScale(engine::Vec3::One() * c.scale);
        Frames(2);
        ASSERT_EQ(Find("Boulder")->Layer(), Break::kBreakerLayer);
        Drag(PosOf("Boulder"), PosOf(c.crate) + engine::Vec3{0, 0.4f * c.scale, 0}, 60, 40);
        EXPECT_EQ(Find(c.crate), nullptr) << "the crate is gone";
        engine::SceneObject* broken = nullptr;
        for (engine::SceneObject* o : ActiveScene().Objects())
            if (o->Name().rfind("CrateBroken", 0) == 0) broken = o;
        ASSERT_NE(broken, nullptr);
        EXPECT_EQ(broken->GetTransform().LocalScale(), engine::Vec3::One() * c.scale);
    }
}

TEST_F(PropsTest, TruckDoorDroppedOnItsStopTipsTheLogsOut) {
    ASSERT_TRUE(LoadLevelNamed("Level17"));
    auto* manager = FindComponent<TruckDoorManager>("Truck/DoorStop");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(Find("Truck/LogStopper")->ActiveSelf());
    const engine::Vec3 door = PosOf("Truck/TruckDoor");
    std::vector<engine::Vec3> logStart;
    for (auto& log : manager->logs) logStart.push_back(log->Position());
    EXPECT_TRUE(Carry(door + Find("Truck/TruckDoor")->GetTransform().Up() * 0.2f, PosOf("Truck/DoorStop") + engine::Vec3{0, 0.02f, 0},
                      [&] { return !Find("Truck/LogStopper")->ActiveSelf(); }, 300, 0.0f, 30));
    Frames(180);
    int out = 0;
    for (size_t i = 0; i < manager->logs.size(); ++i)
        if (manager->logs[i] && engine::Distance(manager->logs[i]->Position(), logStart[i]) > 0.5f) ++out;
    EXPECT_GE(out, 2) << "the logs tumble out";
}

TEST_F(PropsTest, LeverDragOpensTheTruckDoorAndFreezesIt) {
    ASSERT_TRUE(LoadLevelNamed("Level17"));
    auto* manager = FindComponent<TruckDoorManager>("Truck/DoorStop");
    EventManager::DoOnLeverDrag(Find("Truck"));
    Frames(40);
    EXPECT_NEAR(std::remainder(Find("Truck/TruckDoor")->GetTransform().LocalEulerAngles().x, 360.f), -70, 1);
    EXPECT_EQ(manager->rb->Constraints(), engine::physics::FreezeAll);
    EXPECT_FALSE(Find("Truck/LogStopper")->ActiveSelf());
}

TEST_F(PropsTest, GallowsLeverKillsTheHangedRagdollOnceAfterTheDrop) {
    struct Case {
        float timeScale;
        double realSeconds;  // from the lever's hit to the death
    };
    for (const Case& c : {Case{1, 1.2}, Case{0.25f, 4.8}}) {
        SCOPED_TRACE(c.timeScale);
        ASSERT_TRUE(LoadLevelNamed("Level18"));
        ragdoll_test::RagdollEventCounter counter;
        PlayerRagdoll* victim = FindComponent<PlayerRagdoll>("Gallows/Victim");
        auto* animator = FindComponent<engine::Animator>("Gallows");
        ASSERT_TRUE(victim && animator);
        engine::Time::SetTimeScale(c.timeScale);
        double hitAt = -1;
        const engine::Vec3 knob = PosOf("Gallows/Lever/Stick");
        const engine::Vec3 stop = PosOf("Gallows/Lever/LeverStop") + engine::Vec3{0, 0.2f, 0};
        engine::Vec2 from = ScreenOf(knob);
        engine::Vec2 to = ScreenOf(stop);
        GetEngine().GetInput().InjectPointerDown(from);
        Frames(1);
        for (int i = 1; i <= 400 && hitAt < 0; ++i) {
            GetEngine().GetInput().InjectPointerMove(from + (to - from) * std::min(1.f, i / 30.f));
            Frames(1);
            if (animator->IsInState("LeverPull")) hitAt = engine::Time::RealNow();
        }
        GetEngine().GetInput().InjectPointerUp(to);
        ASSERT_GE(hitAt, 0) << "the lever reaches its stop";
        // The drop comes 1.2 s of game time after the hit: the head is yanked, the floor closes.
        auto* floor = FindComponent<engine::BoxCollider>("Gallows/Floor");
        auto* head = FindComponent<engine::RigidBody>("Gallows/Victim/Armature/Hips/Spine/Head");
        while (!floor->Enabled() && engine::Time::RealNow() - hitAt < 10) Frames(1);
        EXPECT_NEAR(engine::Time::RealNow() - hitAt, c.realSeconds, 0.05);
        EXPECT_EQ(head->Mass(), 100);
        Frames(120);
        EXPECT_TRUE(victim->isDead);
        EXPECT_EQ(counter.deaths, 1) << "the fall and the yank kill once";
        engine::Time::SetTimeScale(1);
    }
}

TEST_F(PropsTest, SpikeLeverClosesTheWallsOnTheRagdoll) {
    ASSERT_TRUE(LoadLevelNamed("Level19"));
    ragdoll_test::RagdollEventCounter counter;
    auto* animator = FindComponent<engine::Animator>("Spikes/Trap");
    EXPECT_TRUE(Carry(PosOf("Spikes/Lever/Stick"), PosOf("Spikes/Lever/LeverStop") + engine::Vec3{0, 0.3f, 0},
                      [&] { return animator->IsInState("SpikesClose"); }, 200, 0.0f, 30));
    Frames(60);
    EXPECT_TRUE(FindComponent<PlayerRagdoll>("Ragdoll1")->isDead);
    EXPECT_EQ(counter.deaths, 1);
}

TEST_F(PropsTest, BearTrapSnapsOnARagdollDroppedOnIt) {
    ASSERT_TRUE(LoadLevelNamed("Level13"));
    ragdoll_test::RagdollEventCounter counter;
    auto* animator = FindComponent<engine::Animator>("BearTrap1");
    EXPECT_TRUE(animator->IsInState("Open"));
    EXPECT_TRUE(Carry(PosOf("Ragdoll1/Armature/Hips"), PosOf("BearTrap1") + engine::Vec3{0, 0.9f, 0},
                      [&] { return animator->IsInState("BearTrapClose"); }));
    Frames(60);
    EXPECT_TRUE(FindComponent<PlayerRagdoll>("Ragdoll1")->isDead);
    EXPECT_EQ(counter.deaths, 1);
}

TEST_F(PropsTest, SpearHitMakesTheLevelFragileAndKillsItsTarget) {
    ASSERT_TRUE(LoadLevelNamed("Level15"));
    ragdoll_test::RagdollEventCounter counter;
    auto* manager = level->GetComponent<SpearManager>();
    auto* spear = FindComponent<SpearHitter>("Spear1");
    ASSERT_TRUE(manager && spear);
    PlayerRagdoll* target = FindComponent<PlayerRagdoll>("Ragdoll1");
    // Throw the spear into the other ragdoll: the level's target dies all the same.
    EXPECT_TRUE(Carry(PosOf("Spear1"), PosOf("Ragdoll2/Armature/Hips/Spine"), [&] { return manager->i > 0; }, 200, 0.3f, 45));
    Frames(30);
    EXPECT_EQ(manager->i, 1);
    EXPECT_TRUE(target->isDead);
    EXPECT_EQ(counter.deaths, 1);
    EXPECT_EQ(level->jointBreakForce, 500);
    EXPECT_EQ(level->collsionForce, 5000);
    for (auto* limb : FindComponent<PlayerRagdoll>("Ragdoll2")->GetComponentsInChildren<RagdollJoint>())
        EXPECT_EQ(limb->collisionForce, 5000);
    // Stuck: a child of the target's spine, out of reach of the finger.
    EXPECT_TRUE(spear->spineAttached);
    EXPECT_EQ(spear->Owner()->Layer(), engine::Layers::IgnoreRaycast);
    EXPECT_EQ(spear->GetTransform().Parent(), &Find("Ragdoll1/Armature/Hips/Spine")->GetTransform());
    // A second hit repeats the set-up and the notification only.
    EventManager::DoOnSpearHit();
    EXPECT_EQ(manager->i, 2);
    EXPECT_EQ(counter.deaths, 1);
}

}  // namespace
