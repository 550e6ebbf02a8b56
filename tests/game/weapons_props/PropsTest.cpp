// The props and traps on their real templates in their real levels, set off the way a
// player does it: a tap, a drag of a ragdoll, a lever or a spear, with the edge cases that
// matter (one-shot props act once, deaths come through JointBroken once, delays in game or
// real time as each prop counts them).
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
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
#include "tests/game/weapons_props/PropLevelFixture.h"

namespace {

using props_test::PropLevelFixture;

// Sets off the props and traps in their real levels, mostly through injected pointer input, and
// checks both the effect and that it does not repeat. A test loads its level by name, looks up
// objects by path, then presses, drags or carries until the prop reports its change, and lets
// frames pass for the aftermath. Tests with several cases load the level again for each, since a
// burst or a break is not undone, and must look up their objects again too. Deaths are counted
// from after the load.
class PropsTest : public PropLevelFixture {
protected:
    // The time scale is global and the slow-motion tests may end with it still at 0.25, so it is
    // set back here for the next test.
    ~PropsTest() override { engine::Time::SetTimeScale(1); }
    // The path must exist in the loaded level, as a null result from Find is not checked.
    engine::Vec3 PosOf(std::string_view path) const {
        return Find(path)->GetTransform().Position();
    }
    // Counts by the start of the name, leaving out objects that are inactive or already being
    // destroyed. The const_cast lets this const helper reach the active scene.
    int CountNamed(std::string_view prefix) const {
        int n = 0;
        for (engine::SceneObject* o : const_cast<PropsTest*>(this)->ActiveScene().Objects())
            if (o->Name().rfind(prefix, 0) == 0 && o->ActiveInHierarchy() && !o->IsDestroying())
                ++n;
        return n;
    }
};

// Every check runs over both hydrants with the same expected outcome: a press on either body
// bursts the two together, while a press on a cap or on the ground leaves both whole.
TEST_F(PropsTest, PressOnAHydrantBlowsEveryCapOnceAndAPressOnACapNone) {
    struct Case {
        const char* name;
        const char* pressOn;  // the object under the finger
        engine::Vec3 offset;  // from that object's origin
        bool burst;
    };
    const Case cases[] = {
        {"the first hydrant's body", "Hydrant1", {0, 0.45f, 0}, true},
        {"the second hydrant's body", "Hydrant2", {0, 0.45f, 0}, true},
        {"the first hydrant's cap, a body of its own", "Hydrant1/Cap", {0, 0.08f, 0}, false},
        {"the ground between them", "Hydrant1", {1.4f, 0, -0.6f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadLevelNamed("Level08"));
        const engine::Vec3 at = PosOf(c.pressOn) + c.offset;
        // Casts the same ray as the finger before pressing, so a wrong offset or a body in the way
        // fails here and is not mistaken for a fault of the hydrant.
        engine::RaycastHit hit;
        const engine::Ray ray = camera->ScreenPointToRay({ScreenOf(at).x, ScreenOf(at).y, 0});
        ASSERT_TRUE(engine::Physics::Raycast(ray.origin, ray.direction, hit));
        if (c.burst || std::string_view(c.pressOn).ends_with("Cap"))
            ASSERT_EQ(hit.collider->Owner(), Find(c.pressOn))
                << "the finger is on " << hit.collider->Owner()->Name();
        else
            ASSERT_EQ(hit.collider->Owner()->Name(), "Ground");
        // Has to be read before the press, since it is the height the flight of each cap is
        // measured from.
        float capY[2];
        for (int i = 0; i < 2; ++i) capY[i] = PosOf(i == 0 ? "Hydrant1/Cap" : "Hydrant2/Cap").y;
        GetEngine().GetInput().InjectPointerDown(ScreenOf(at));
        Frames(1);
        for (int i = 0; i < 2; ++i) {
            const std::string h = i == 0 ? "Hydrant1" : "Hydrant2";
            SCOPED_TRACE(h);
            auto* hydrant = FindComponent<Hydrant>(h);
            EXPECT_EQ(hydrant->isExploded, c.burst);
            // A burst hydrant switches its own component off, swaps the drip for the stream and
            // turns the cap from a kinematic body into a free one. An untouched hydrant must show
            // the reverse on all of these.
            EXPECT_EQ(hydrant->Enabled(), !c.burst);
            EXPECT_EQ(Find(h + "/WaterStream")->ActiveSelf(), c.burst);
            EXPECT_EQ(Find(h + "/Drip")->ActiveSelf(), !c.burst);
            EXPECT_EQ(hydrant->cap->IsKinematic(), !c.burst);
            // An impulse: the cap leaves at its full speed in the frame of the press.
            if (c.burst) {
                // An impulse changes speed by force over mass at once. The tolerance leaves room
                // for one frame of gravity, about 0.16 m/s at 9.81 m/s2 and 60 frames per second.
                EXPECT_NEAR(hydrant->cap->Velocity().y,
                            hydrant->rocketExplosionForce / hydrant->cap->Mass(), 0.25f);
            }
        }
        Frames(19);  // held: the test runs every frame
        GetEngine().GetInput().InjectPointerUp(ScreenOf(at));
        Frames(1);
        for (int i = 0; i < 2; ++i) {
            auto* hydrant = FindComponent<Hydrant>(i == 0 ? "Hydrant1" : "Hydrant2");
            const float y = PosOf(i == 0 ? "Hydrant1/Cap" : "Hydrant2/Cap").y;
            if (c.burst) {
                EXPECT_GT(y, capY[i] + 0.5f) << "the cap flies up";
            } else {
                // Compared almost exactly because a cap that is still kinematic must not have
                // moved at all.
                EXPECT_FLOAT_EQ(y, capY[i]) << "the cap stays on";
            }
            EXPECT_EQ(hydrant->isExploded, c.burst);
        }
    }
    // A second burst does nothing more.
    auto* h1 = FindComponent<Hydrant>("Hydrant1");
    // The last case pressed the ground, so this hydrant is still whole and the first call is a
    // real burst. No frame runs between the two calls, so gravity cannot change the speed and any
    // difference comes from the second.
    h1->Explode();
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
    // Each key draws its material at random, so the seed is fixed after loading and before the
    // break. The two asserts further down catch a seed that yields only one colour.
    engine::Random::InitState(3);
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
    // Each key draws its material; the dark ones (entry 1) are narrower by half a unit, and
    // every key is thrown up at once (an impulse).
    const engine::Vec3 wide = piano->brokenPianoKeys->GetTransform().LocalScale();
    int dark = 0, light = 0;
    for (engine::SceneObject* o : ActiveScene().Objects()) {
        if (o->Name().rfind("PianoKey", 0) != 0 || o->IsDestroying()) continue;
        // Compares the shared material by pointer, which tells the keys apart without looking at
        // their colour.
        const bool isDark = o->GetComponent<engine::MeshRenderer>()->SharedMaterial() ==
                            piano->brokenKeysMaterial[1].Get();
        (isDark ? dark : light)++;
        EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, isDark ? wide.x - 0.5f : wide.x)
            << (isDark ? "dark" : "light");
        EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().z, wide.z);
        auto* rb = o->GetComponent<engine::RigidBody>();
        // Half the speed that the impulse alone would give, which leaves room for what else acts
        // on a key in its first frame.
        EXPECT_GT(rb->Velocity().y, 0.5f * piano->brokenKeyForce / rb->Mass())
            << "thrown up at once";
    }
    ASSERT_GT(dark, 0) << "this seed draws both colours";
    ASSERT_GT(light, 0) << "this seed draws both colours";
    // Called directly on a piano that is already broken: the count must stay at 8 and not grow
    // towards 16.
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
    // True once no plank is kinematic. It would also be true for an empty list, which is why the
    // number of planks is asserted first.
    auto freed = [&] {
        for (auto* p : planks)
            if (p->rigidbody->IsKinematic()) return false;
        return true;
    };
    EXPECT_TRUE(Carry(PosOf("Tower/LoosePlank"),
                      PosOf("Tower/LoosePlank") + engine::Vec3{2.5f, 0.4f, -1.0f}, freed, 200,
                      0.6f));
    // Asks for at least one event and not for exactly one, so a drag that reports itself
    // repeatedly also passes.
    EXPECT_GE(drags, 1);
    EventManager::OnWoodDrag.Unsubscribe(this);
}

TEST_F(PropsTest, WindFanBlowsARagdollCarriedIntoItsStream) {
    ASSERT_TRUE(LoadLevelNamed("Level12"));
    auto* wind = FindComponent<WindZone>("Fan/Wind");
    ASSERT_NE(wind, nullptr);
    // The carry below ends when this list is no longer empty, so it must start empty for that to
    // prove anything.
    EXPECT_TRUE(wind->RigidbodiesInWindZoneList.empty()) << "nobody stands in the wind";
    engine::RigidBody* hips = FindComponent<engine::RigidBody>("Ragdoll1/Armature/Hips");
    EXPECT_TRUE(Carry(
        hips->Position(), PosOf("Fan/Wind"),
        [&] { return !wind->RigidbodiesInWindZoneList.empty(); }, 200));
    // Carry has let go by now, so the finger no longer pulls the body during these frames.
    Frames(10);
    EXPECT_GT(hips->Velocity().x, 0.5f) << "blown away from the fan";
}

TEST_F(PropsTest, DominoesFallInARowEachPushedOnce) {
    ASSERT_TRUE(LoadLevelNamed("Level09"));
    std::vector<Domino*> row;
    // Names count from 1 and the vector from 0, so row[3] below is Domino4.
    for (int i = 1; i <= 8; ++i)
        row.push_back(FindComponent<Domino>("Dominoes/Domino" + std::to_string(i)));
    for (auto* d : row) ASSERT_NE(d, nullptr);
    ASSERT_TRUE(row[0]->isFirst);
    // The player tips the first domino over by its top.
    Drag(PosOf("Dominoes/Domino1"), PosOf("Dominoes/Domino2") + engine::Vec3{0, 0.3f, 0}, 15, 0,
         0.2f);
    Frames(240);
    EXPECT_FALSE(row[0]->isHit) << "the first domino is never pushed by a neighbour";
    for (size_t i = 1; i < row.size(); ++i) EXPECT_TRUE(row[i]->isHit) << "domino " << i + 1;
    // A touch after the push changes nothing.
    const engine::Vec3 v = row[3]->_rb->Velocity();
    // This domino has already been hit, so the call must return without adding speed. No frame
    // runs in between, so the two velocities can be compared exactly.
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
        // Scaled before the boulder moves, with two frames to settle, so the broken copy has a
        // size other than 1 to take over in the second case. The drop point rises with it, from
        // 0.4 to 0.8 m.
        crate->GetTransform().SetLocalScale(engine::Vec3::One() * c.scale);
        Frames(2);
        ASSERT_EQ(Find("Boulder")->Layer(), Break::kBreakerLayer);
        Drag(PosOf("Boulder"), PosOf(c.crate) + engine::Vec3{0, 0.4f * c.scale, 0}, 60, 40);
        // Looked up again by path, because the pointer taken earlier must not be used once the
        // crate is destroyed.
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
    // This local hides the fixture's LevelManager member of the same name.
    auto* manager = FindComponent<TruckDoorManager>("Truck/DoorStop");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(Find("Truck/LogStopper")->ActiveSelf());
    const engine::Vec3 door = PosOf("Truck/TruckDoor");
    std::vector<engine::Vec3> logStart;
    for (auto& log : manager->logs) logStart.push_back(log->Position());
    // The door is gripped 0.2 m along its own up axis, which follows its tilt. With no lift the
    // pointer goes no higher than the higher of its two end points.
    EXPECT_TRUE(Carry(
        door + Find("Truck/TruckDoor")->GetTransform().Up() * 0.2f,
        PosOf("Truck/DoorStop") + engine::Vec3{0, 0.02f, 0},
        [&] { return !Find("Truck/LogStopper")->ActiveSelf(); }, 300, 0.0f, 30));
    Frames(180);
    int out = 0;
    // A log that no longer exists is skipped and not counted as out. Indices match logStart, which
    // was filled in the same order before the door moved.
    for (size_t i = 0; i < manager->logs.size(); ++i)
        if (manager->logs[i] && engine::Distance(manager->logs[i]->Position(), logStart[i]) > 0.5f)
            ++out;
    EXPECT_GE(out, 2) << "the logs tumble out";
}

TEST_F(PropsTest, LeverDragOpensTheTruckDoorAndFreezesIt) {
    ASSERT_TRUE(LoadLevelNamed("Level17"));
    auto* manager = FindComponent<TruckDoorManager>("Truck/DoorStop");
    // Raises the lever's event directly for this truck, so the test covers the door's answer and
    // not the dragging of the lever.
    EventManager::DoOnLeverDrag(Find("Truck"));
    // Halfway through its half second the door is on its way, and the logs wait for it.
    Frames(15);
    // Euler angles may come back as 0 to 360; remainder brings them to -180 to 180, so 290 reads
    // as -70.
    const float halfway =
        std::remainder(Find("Truck/TruckDoor")->GetTransform().LocalEulerAngles().x, 360.f);
    EXPECT_LT(halfway, -20);
    EXPECT_GT(halfway, -65);
    EXPECT_NE(manager->rb->Constraints(), engine::physics::FreezeAll);
    EXPECT_TRUE(Find("Truck/LogStopper")->ActiveSelf());
    // Together with the first 15 this makes 40 frames, about 0.67 s, which is past the half second
    // of the turn. Only then may the door be frozen and the logs released.
    Frames(25);
    EXPECT_NEAR(std::remainder(Find("Truck/TruckDoor")->GetTransform().LocalEulerAngles().x, 360.f),
                -70, 1);
    EXPECT_EQ(manager->rb->Constraints(), engine::physics::FreezeAll);
    EXPECT_FALSE(Find("Truck/LogStopper")->ActiveSelf());
}

TEST_F(PropsTest, GallowsLeverKillsTheHangedRagdollOnceAfterTheDrop) {
    struct Case {
        float timeScale;
        double realSeconds;  // from the lever's hit to the death
    };
    // The drop is 1.2 s of game time, so at quarter speed it takes 1.2 / 0.25 = 4.8 s of real
    // time.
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
            // The pointer crosses in a straight line on the screen in 30 frames and then stays on
            // the stop, giving the lever up to 370 more frames to follow.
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
        // At quarter speed these frames are only half a second of game time, against two seconds
        // at full speed. The death must have come by then, and only once.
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
    // The carry ends as soon as the closing state starts; the frames after it give the walls time
    // to reach the ragdoll.
    EXPECT_TRUE(Carry(
        PosOf("Spikes/Lever/Stick"), PosOf("Spikes/Lever/LeverStop") + engine::Vec3{0, 0.3f, 0},
        [&] { return animator->IsInState("SpikesClose"); }, 200, 0.0f, 30));
    Frames(60);
    EXPECT_TRUE(FindComponent<PlayerRagdoll>("Ragdoll1")->isDead);
    EXPECT_EQ(counter.deaths, 1);
}

TEST_F(PropsTest, BearTrapSnapsOnARagdollDroppedOnIt) {
    ASSERT_TRUE(LoadLevelNamed("Level13"));
    ragdoll_test::RagdollEventCounter counter;
    auto* animator = FindComponent<engine::Animator>("BearTrap1");
    // The trap must start open, or the wait for the closing state could succeed without the
    // ragdoll.
    EXPECT_TRUE(animator->IsInState("Open"));
    EXPECT_TRUE(Carry(PosOf("Ragdoll1/Armature/Hips"),
                      PosOf("BearTrap1") + engine::Vec3{0, 0.9f, 0},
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
    // The victim is fixed by the level and not by the throw: the spear flies at Ragdoll2, yet
    // Ragdoll1 must die and end up holding the spear.
    PlayerRagdoll* target = FindComponent<PlayerRagdoll>("Ragdoll1");
    // Throw the spear into the other ragdoll: the level's target dies all the same.
    double hitAt = -1;
    EXPECT_TRUE(Carry(
        PosOf("Spear1"), PosOf("Ragdoll2/Armature/Hips/Spine"),
        [&] {
            if (manager->i > 0 && hitAt < 0) hitAt = engine::Time::Now();
            return manager->i > 0;
        },
        200, 0.3f, 45));
    // 0.15 s of game time after the hit, the spear changes colliders and sticks.
    while (engine::Time::Now() - hitAt < 0.1) Frames(1);
    EXPECT_TRUE(spear->firstCollider->Enabled());
    EXPECT_FALSE(spear->spineAttached);
    while (engine::Time::Now() - hitAt < 0.2) Frames(1);
    EXPECT_FALSE(spear->firstCollider->Enabled());
    EXPECT_TRUE(spear->spineAttached);
    Frames(30);
    EXPECT_EQ(manager->i, 1);
    EXPECT_TRUE(target->isDead);
    EXPECT_EQ(counter.deaths, 1);
    EXPECT_EQ(level->jointBreakForce, 500);
    EXPECT_EQ(level->collsionForce, 5000);
    // The new threshold has to reach the joints of the ragdolls already in the level, not just the
    // level's own field.
    for (auto* limb :
         FindComponent<PlayerRagdoll>("Ragdoll2")->GetComponentsInChildren<RagdollJoint>())
        EXPECT_EQ(limb->collisionForce, 5000);
    // Stuck: a child of the target's spine, out of reach of the finger.
    EXPECT_TRUE(spear->spineAttached);
    EXPECT_EQ(spear->Owner()->Layer(), engine::Layers::IgnoreRaycast);
    EXPECT_EQ(spear->GetTransform().Parent(),
              &Find("Ragdoll1/Armature/Hips/Spine")->GetTransform());
    // A second hit repeats the set-up and the notification only.
    EventManager::DoOnSpearHit();
    // The counter rises with each hit, while the target, dead already, must not be counted a
    // second time.
    EXPECT_EQ(manager->i, 2);
    EXPECT_EQ(counter.deaths, 1);
}

}  // namespace
