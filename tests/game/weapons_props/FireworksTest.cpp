// The firework and the rocket ride set off the way a player does (a burning torch to the fuse,
// the match to the igniter), and the scenery: passing cars on their timetable, flickering
// lights, trees that start swaying out of step.
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tweens.h"
#include "game/weapons_props/AerialFirework.h"
#include "game/weapons_props/AerialFireworkThread.h"
#include "game/weapons_props/CarSpawner.h"
#include "game/weapons_props/LightFlicker.h"
#include "game/weapons_props/RocketAnimation.h"
#include "tests/game/weapons_props/PropLevelFixture.h"

namespace {

using props_test::PropLevelFixture;

// Plays the fireworks and the scenery in their real levels and compares what happens with the
// timings and strengths stored in the components themselves. A test loads its level by name, finds
// objects by their path below the level, then either carries a burning object with the pointer or
// just lets frames pass. Loading sets the level anew, so objects are looked up after it. Waiting
// loops have a time limit, so an event that fails to come ends in a failed check and not in a
// hang.
class FireworksTest : public PropLevelFixture {
protected:
    // Find gives null for an unknown path and this does not check for it, so the path must exist
    // in the loaded level.
    engine::Vec3 PosOf(std::string_view path) const {
        return Find(path)->GetTransform().Position();
    }
};

TEST_F(FireworksTest, TorchLightsTheFuseAndTheRocketBurstsOnce) {
    ASSERT_TRUE(LoadLevelNamed("Level20"));
    auto* fuse = FindComponent<AerialFireworkThread>("Firework/Fuse");
    auto* rocket = FindComponent<AerialFirework>("Firework/Rocket");
    ASSERT_TRUE(fuse && rocket);
    // The handler below writes to these locals by reference, so it is unsubscribed under the same
    // key before they go out of scope.
    int fired = 0;
    double firedAt = -1;
    EventManager::OnFireRocket.Subscribe(this, [&] {
        ++fired;
        firedAt = engine::Time::Now();
    });
    engine::SceneObject* fire = Find("Firework/Fuse/Fire");
    engine::Transform& thread = Find("Firework/Fuse/Thread")->GetTransform();
    const engine::Vec3 threadStart = thread.LocalPosition();
    ASSERT_FALSE(fire->ActiveSelf());
    double litAt = -1;
    ASSERT_TRUE(Carry(
        PosOf("Torch"), PosOf("Firework/Fuse"),
        [&] {
            // Noted inside the callback because Carry runs one more frame to release the pointer
            // before it returns. The test for a negative value keeps the first burning frame.
            if (fire->ActiveSelf() && litAt < 0) litAt = engine::Time::Now();
            return fire->ActiveSelf();
        },
        200, 0.5f));
    // The fuse burns down at an even pace: halfway through its time it is halfway along.
    while (engine::Time::Now() - litAt < fuse->timeToMoveThread / 2) Frames(1);
    // The fuse's direction field is used as an end point in the thread's local space, not as a
    // unit vector, so the share burnt is the distance covered over the distance from start to end.
    const float burnt = engine::Distance(thread.LocalPosition(), threadStart) /
                        engine::Distance(fuse->direction, threadStart);
    EXPECT_NEAR(burnt, (engine::Time::Now() - litAt) / fuse->timeToMoveThread, 0.05);
    while (fired == 0 && engine::Time::Now() - litAt < 5) Frames(1);
    // If the event never came, firedAt is still -1 and this check fails.
    EXPECT_NEAR(firedAt - litAt, fuse->timeToMoveThread, 0.05);
    EXPECT_FALSE(thread.Owner()->ActiveSelf());
    EXPECT_FALSE(fire->ActiveSelf());
    // The rocket flies at an even pace to its destination, a local position, and bursts there.
    engine::Transform& body = rocket->GetTransform();
    const engine::Vec3 start = body.LocalPosition();
    // The mesh being switched off marks the burst. The rocket object itself stays, which lets its
    // position and collider be read afterwards.
    auto* mesh = rocket->meshRendrer.Get();
    while (engine::Time::Now() - firedAt < rocket->timeToMoveRocket / 2) Frames(1);
    EXPECT_NEAR(engine::Distance(body.LocalPosition(), start) /
                    engine::Distance(rocket->rocketDestination, start),
                (engine::Time::Now() - firedAt) / rocket->timeToMoveRocket, 0.05);
    EXPECT_TRUE(mesh->Enabled());
    while (mesh->Enabled() && engine::Time::Now() - firedAt < 10) Frames(1);
    EXPECT_NEAR(engine::Time::Now() - firedAt, rocket->timeToMoveRocket, 0.05);
    EXPECT_FALSE(rocket->rocketCollider->Enabled());
    EXPECT_LT(engine::Distance(body.LocalPosition(), rocket->rocketDestination), 1e-3f);
    // The confetti bursts at the destination taken as a world position, which in this level is
    // not where the rocket is.
    ASSERT_GT(engine::Distance(body.Position(), rocket->rocketDestination), 0.5f);
    std::vector<engine::SceneObject*> confetti;
    // rfind from position 0 matches only names that begin with the prefix. Objects already being
    // destroyed are left out, so exactly one live burst is counted.
    for (engine::SceneObject* o : ActiveScene().Objects())
        if (o->Name().rfind("Confetti", 0) == 0 && !o->IsDestroying()) confetti.push_back(o);
    ASSERT_EQ(confetti.size(), 1u);
    EXPECT_LT(engine::Distance(confetti[0]->GetTransform().Position(), rocket->rocketDestination),
              1e-3f);
    float fastest = 0;
    Frames(1);
    // One fast body is enough, since the blast need not reach the whole rider alike. Entries may
    // be null and are skipped.
    for (auto& rb : rocket->_playerRb)
        if (rb) fastest = std::max(fastest, rb->Velocity().Length());
    EXPECT_GT(fastest, 3.f) << "the rider is blasted";
    // The fuse burns once.
    fuse->Ignite();
    Frames(120);
    EXPECT_EQ(fired, 1);
    EventManager::OnFireRocket.Unsubscribe(this);
}

TEST_F(FireworksTest, MatchVanishesAtOnceAndTheRiderDiesAtTheClipsEnd) {
    ASSERT_TRUE(LoadLevelNamed("Level21"));
    ragdoll_test::RagdollEventCounter counter;
    auto* ride = FindComponent<RocketAnimation>("Rocket/Rocket");
    auto* animator = FindComponent<engine::Animator>("Rocket/Rocket");
    engine::SceneObject* match = Find("Match");
    PlayerRagdoll* rider = FindComponent<PlayerRagdoll>("Rocket/Rider");
    ASSERT_TRUE(ride && animator && match && rider);
    // The match is switched off, not destroyed, so its pointer stays usable in the callback.
    ASSERT_TRUE(Carry(
        match->GetTransform().Position(), PosOf("Rocket/Rocket/Igniter"),
        [&] { return !match->ActiveSelf(); }, 200, 0.4f));
    EXPECT_TRUE(animator->IsInState("RocketAnimation"));
    EXPECT_FALSE(rider->isDead) << "the rider lives until the clip's end";
    // Read one frame after the match vanished, because Carry still has to release the pointer; the
    // tolerance of 0.05 s covers that frame.
    const double litAt = engine::Time::Now();
    while (!rider->isDead && engine::Time::Now() - litAt < 6) Frames(1);
    EXPECT_NEAR(engine::Time::Now() - litAt, 2.4, 0.05) << "the clip's last event kills the rider";
    EXPECT_FALSE(ride->rb->IsKinematic());
    EXPECT_EQ(rider->GetTransform().Parent(), &ride->GetTransform());
    // Another second at 60 frames per second, in which a repeated death would show in the counter.
    Frames(60);
    EXPECT_EQ(counter.deaths, 1);
}

TEST_F(FireworksTest, CarsComeEveryFiveSecondsAndLeaveAfterSix) {
    ASSERT_TRUE(LoadLevelNamed("Level12"));
    auto* spawner = FindComponent<CarSpawner>("Road/Traffic");
    ASSERT_NE(spawner, nullptr);
    const double start = engine::Time::Now();
    struct Case {
        double at;  // seconds after the level starts
        int cars;
    };
    // The counts bracket each change by 0.1 s. They fit a first car at about 0.5 s, the next at
    // 5.5 and 10.5, and departures at 6.5 and 11.5, so two cars overlap for about a second.
    const Case timetable[] = {{0.4, 0}, {0.6, 1},  {5.4, 1},  {5.6, 2}, {6.4, 2},
                              {6.6, 1}, {10.6, 2}, {11.4, 2}, {11.6, 1}};
    for (const Case& c : timetable) {
        while (engine::Time::Now() - start < c.at) Frames(1, 0.02);
        EXPECT_EQ(spawner->ActiveCars(), c.cars) << "at " << c.at << " s";
    }
}

TEST_F(FireworksTest, LightFlickersBelowItsBaseAndHoldsWithNoFlicker) {
    ASSERT_TRUE(LoadLevelNamed("Level08"));
    auto* flicker = FindComponent<LightFlicker>("Lamp/Bulb");
    ASSERT_NE(flicker, nullptr);
    engine::Light* light = flicker->lightComp.Get();
    const float base = flicker->baseIntensity;
    // The two bounds in the loop would also pass for a steady light, so the lowest value has to
    // show that it really dips.
    float lowest = base;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_LE(light->intensity, base + 1e-5f);
        EXPECT_GE(light->intensity, base - flicker->flickerIntensity - 1e-5f);
        lowest = std::min(lowest, light->intensity);
    }
    EXPECT_LT(lowest, base) << "it flickers";
    // With no flicker the band from base minus flicker up to base shrinks to the base alone.
    flicker->flickerIntensity = 0;
    Frames(10);
    EXPECT_FLOAT_EQ(light->intensity, base);
}

TEST_F(FireworksTest, TreesStartSwayingAfterARandomRealDelay) {
    ASSERT_TRUE(LoadLevelNamed("Level09"));
    auto* tree = FindComponent<engine::Animator>("Tree0");
    ASSERT_NE(tree, nullptr);
    // At quarter speed a delay counted in game time would last four times as long, 0.8 to 6 s of
    // real time.
    engine::Time::SetTimeScale(0.25f);
    // Disabled from creation; on within the authored 0.2 .. 1.5 s of real time.
    const double start = engine::Time::RealNow();
    while (!tree->Enabled() && engine::Time::RealNow() - start < 3) Frames(1);
    engine::Time::SetTimeScale(1);
    EXPECT_TRUE(tree->Enabled());
    // The two extra frames, 1/30 s, allow for the delay ending between frames.
    EXPECT_LE(engine::Time::RealNow() - start, 1.5 + 1.0 / 30);
}

}  // namespace
