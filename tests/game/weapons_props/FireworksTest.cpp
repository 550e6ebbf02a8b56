// The firework and the rocket ride set off the way a player does (a burning torch to the fuse,
// the match to the igniter), and the scenery: passing cars on their timetable, flickering
// lights, trees that start swaying out of step.
#include "tests/game/weapons_props/PropLevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tweens.h"
#include "game/weapons_props/AerialFirework.h"
#include "game/weapons_props/AerialFireworkThread.h"
#include "game/weapons_props/CarSpawner.h"
#include "game/weapons_props/LightFlicker.h"
#include "game/weapons_props/RocketAnimation.h"

namespace {

using props_test::PropLevelFixture;

class FireworksTest : public PropLevelFixture {
protected:
    engine::Vec3 PosOf(std::string_view path) const { return Find(path)->GetTransform().Position(); }
};

TEST_F(FireworksTest, TorchLightsTheFuseAndTheRocketBurstsOnce) {
    ASSERT_TRUE(LoadLevelNamed("Level20"));
    auto* fuse = FindComponent<AerialFireworkThread>("Firework/Fuse");
    auto* rocket = FindComponent<AerialFirework>("Firework/Rocket");
    ASSERT_TRUE(fuse && rocket);
    int fired = 0;
    EventManager::OnFireRocket.Subscribe(this, [&fired] { ++fired; });
    engine::SceneObject* fire = Find("Firework/Fuse/Fire");
    ASSERT_FALSE(fire->ActiveSelf());
    ASSERT_TRUE(Carry(PosOf("Torch"), PosOf("Firework/Fuse"), [&] { return fire->ActiveSelf(); }, 200, 0.5f));
    const double litAt = engine::Time::Now();
    while (fired == 0 && engine::Time::Now() - litAt < 5) Frames(1);
    EXPECT_NEAR(engine::Time::Now() - litAt, fuse->timeToMoveThread, 0.05);
    EXPECT_FALSE(Find("Firework/Fuse/Thread")->ActiveSelf());
    EXPECT_FALSE(fire->ActiveSelf());
    // The rocket flies up to its destination and bursts there.
    const engine::Vec3 start = PosOf("Firework/Rocket");
    auto* mesh = rocket->meshRendrer.Get();
    while (mesh->Enabled() && engine::Time::Now() - litAt < 10) Frames(1);
    EXPECT_FALSE(rocket->rocketCollider->Enabled());
    EXPECT_GT(PosOf("Firework/Rocket").y, start.y + 5);
    int confetti = 0;
    for (engine::SceneObject* o : ActiveScene().Objects())
        if (o->Name().rfind("Confetti", 0) == 0 && !o->IsDestroying()) ++confetti;
    EXPECT_EQ(confetti, 1);
    float fastest = 0;
    Frames(1);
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
    ASSERT_TRUE(Carry(match->GetTransform().Position(), PosOf("Rocket/Rocket/Igniter"),
                      [&] { return !match->ActiveSelf(); }, 200, 0.4f));
    EXPECT_TRUE(animator->IsInState("RocketAnimation"));
    EXPECT_FALSE(rider->isDead) << "the rider lives until the clip's end";
    const double litAt = engine::Time::Now();
    while (!rider->isDead && engine::Time::Now() - litAt < 6) Frames(1);
    EXPECT_NEAR(engine::Time::Now() - litAt, 2.4, 0.05) << "the clip's last event kills the rider";
    EXPECT_FALSE(ride->rb->IsKinematic());
    EXPECT_EQ(rider->GetTransform().Parent(), &ride->GetTransform());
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
    const Case timetable[] = {{0.4, 0}, {0.6, 1}, {5.4, 1}, {5.6, 2}, {6.4, 2}, {6.6, 1}, {10.6, 2}, {11.4, 2}, {11.6, 1}};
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
    float lowest = base;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_LE(light->intensity, base + 1e-5f);
        EXPECT_GE(light->intensity, base - flicker->flickerIntensity - 1e-5f);
        lowest = std::min(lowest, light->intensity);
    }
    EXPECT_LT(lowest, base) << "it flickers";
    flicker->flickerIntensity = 0;
    Frames(10);
    EXPECT_FLOAT_EQ(light->intensity, base);
}

TEST_F(FireworksTest, TreesStartSwayingAfterARandomRealDelay) {
    ASSERT_TRUE(LoadLevelNamed("Level09"));
    auto* tree = FindComponent<engine::Animator>("Tree0");
    ASSERT_NE(tree, nullptr);
    engine::Time::SetTimeScale(0.25f);
    // Disabled from creation; on within the authored 0.2 .. 1.5 s of real time.
    const double start = engine::Time::RealNow();
    while (!tree->Enabled() && engine::Time::RealNow() - start < 3) Frames(1);
    engine::Time::SetTimeScale(1);
    EXPECT_TRUE(tree->Enabled());
    EXPECT_LE(engine::Time::RealNow() - start, 1.5 + 1.0 / 30);
}

}  // namespace
