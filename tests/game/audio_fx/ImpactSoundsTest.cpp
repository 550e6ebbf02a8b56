// Impact sounds from the physics contacts, through the real physics, the real catalogue and the
// mixer: how hard, what was hit, where it is for the camera, and how a pile is kept quiet.
#include "game/audio_fx/ImpactSounds.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/audio_fx/ImpactLimiter.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "tests/game/audio_fx/AudioFixture.h"

namespace {

using namespace engine;

// One audible stretch of the capture: when it starts and how loud it gets.
struct Burst {
    double start = 0;
    float peak = 0;
};

class ImpactSoundsTest : public testing_support::AudioFixture {
protected:
    SoundsController* sounds = nullptr;
    ImpactSounds* impacts = nullptr;
    Camera* camera = nullptr;

    ImpactSoundsTest() {
        sounds = MakeController();
        // The scene's camera as the levels place it: 7.5 m back, 2.2 m up, looking down a little.
        SceneObject* eye = Create("Main Camera");
        eye->SetTag("MainCamera");
        eye->GetTransform().SetPosition({0, 2.2f, -7.5f});
        eye->GetTransform().SetRotation(Quat::Euler(8, 0, 0));
        camera = eye->AddComponent<Camera>();
        SceneObject* ground = Create("Ground");
        ground->SetTag("Ground");
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    }

    ImpactSounds* MakeImpacts(int maxImpacts = 6) {
        SceneObject* host = Create("Impacts");
        host->SetActive(false);  // settings first, as content would author them
        impacts = host->AddComponent<ImpactSounds>();
        impacts->maxImpacts = maxImpacts;
        impacts->metalClip = Resources::Load<AudioClip>("SfxMetalHit");
        host->SetActive(true);
        return impacts;
    }

    /// A lower leg's worth of body: a 5.3 kg capsule lying flat, its underside `height` above
    /// ground.
    SceneObject* Limb(Vec3 at, float height, bool character = true) {
        SceneObject* limb = Create("Limb");
        if (character) limb->SetTag("Character");
        limb->GetTransform().SetPosition({at.x, height + 0.06f, at.z});
        limb->GetTransform().SetRotation(Quat::Euler(0, 0, 90));
        limb->AddComponent<CapsuleCollider>()->SetSize(0.06f, 0.42f);
        limb->AddComponent<RigidBody>()->SetMass(5.3f);
        return limb;
    }

    /// A box of `mass` kg, half a metre a side, its underside `height` above ground.
    SceneObject* Box(Vec3 at, float height, float mass = 10) {
        SceneObject* box = Create("Box");
        box->GetTransform().SetPosition({at.x, height + 0.25f, at.z});
        box->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        box->AddComponent<RigidBody>()->SetMass(mass);
        return box;
    }

    /// Audible stretches of the capture, parted by at least `gap` seconds of silence.
    std::vector<Burst> Bursts(double gap = 0.15, float threshold = 2e-3f) const {
        std::vector<Burst> out;
        int lastLoud = -1000000;
        const int gapFrames = static_cast<int>(gap * AudioMixer::kSampleRate);
        for (int i = 0; i < device.Frames(); ++i) {
            const float s = std::max(std::fabs(device.samples[2 * static_cast<size_t>(i)]),
                                     std::fabs(device.samples[2 * static_cast<size_t>(i) + 1]));
            if (s < threshold) continue;
            if (i - lastLoud > gapFrames)
                out.push_back({static_cast<double>(i) / AudioMixer::kSampleRate, 0});
            out.back().peak = std::max(out.back().peak, s);
            lastLoud = i;
        }
        return out;
    }

    /// The impact voices playing now.
    std::vector<AudioSource*> PlayingVoices() const {
        std::vector<AudioSource*> out;
        for (int i = 0; i < impacts->VoiceCount(); ++i)
            if (AudioSource* v = impacts->Voice(i); v && v->IsPlaying()) out.push_back(v);
        return out;
    }
};

TEST_F(ImpactSoundsTest, ALimbDroppedFromTwoHeightsIsHeardTwiceTheHigherDropLouder) {
    MakeImpacts();
    SceneObject* low = Limb({0, 0, 0}, 0.5f);
    GetEngine().Advance(1.5);
    EXPECT_EQ(impacts->ImpactsPlayed(), 1) << "the landing, and nothing while it lies still";
    Destroy(low);
    Frames(1);
    const double secondDrop = static_cast<double>(device.Frames()) / AudioMixer::kSampleRate;
    Limb({0, 0, 0}, 2.0f);
    GetEngine().Advance(2);
    EXPECT_EQ(impacts->ImpactsPlayed(), 2);

    const std::vector<Burst> bursts = Bursts();
    ASSERT_EQ(bursts.size(), 2u) << "two impacts, silence around them";
    // A fall of h metres takes sqrt(2h/g) seconds: 0.32 s from 0.5 m, 0.64 s from 2 m.
    EXPECT_NEAR(bursts[0].start, 0.32, 0.05) << "heard as it lands";
    EXPECT_NEAR(bursts[1].start - secondDrop, 0.64, 0.05);
    EXPECT_GT(bursts[1].peak, 1.15f * bursts[0].peak) << "the harder landing is louder";
    EXPECT_LE(bursts[1].peak, AudioMixer::kCeiling);
    EXPECT_GT(bursts[0].peak, 0.05f) << "and the soft one is still well heard";
}

struct PileCase {
    const char* name;
    bool ragdolls;
    int count;
};
// Listings name the case instead of printing its bytes.
void PrintTo(const PileCase& c, std::ostream* os) {
    *os << c.name;
}

class ImpactPileTest : public ImpactSoundsTest, public ::testing::WithParamInterface<PileCase> {
protected:
    PlayerRagdoll* SpawnRagdoll(Vec3 at) {
        SceneObject* prefab = Resources::LoadPrefab("Ragdoll");
        if (!prefab) return nullptr;
        return Instantiate(prefab, at, Quat::Identity())->GetComponent<PlayerRagdoll>();
    }
};

TEST_P(ImpactPileTest, APileLandingAtOncePlaysAtMostMaxImpacts) {
    constexpr int kMax = 4;
    MakeImpacts(kMax);
    const PileCase& c = GetParam();
    // In a grid, apart, all from the same height: they land within a step or two of each other.
    const float rows = c.ragdolls ? 2.5f : 1.5f;
    for (int i = 0; i < c.count; ++i) {
        const Vec3 at{static_cast<float>(i % 6) * 1.5f - 3.75f, 0,
                      static_cast<float>(i / 6) * rows};
        if (c.ragdolls) {
            PlayerRagdoll* r = SpawnRagdoll({at.x, 1.5f, at.z});
            ASSERT_NE(r, nullptr);
            // Lying down, so every one of them lands flat at the same moment.
            r->GetTransform().SetRotation(Quat::Euler(90, 0, 0));
        } else {
            Box(at, 1.5f);
        }
    }
    int frames = 0;
    while (impacts->ImpactsPlayed() == 0 && frames++ < 120) Frames(1);
    ASSERT_GT(impacts->ImpactsPlayed(), 0) << "the pile lands";
    EXPECT_EQ(impacts->ImpactsPlayed(), kMax)
        << c.count << " landing at once play the " << kMax << " loudest";
    // Then the budget comes back at kMax per 0.25 s, while the rest of the pile lands and settles.
    constexpr double kMore = 1.5;
    GetEngine().Advance(kMore);
    EXPECT_LE(impacts->ImpactsPlayed(), kMax + static_cast<int>(kMax * (kMore + 1.0 / 60) / 0.25));
    EXPECT_LE(static_cast<int>(PlayingVoices().size()), impacts->VoiceCount());
    EXPECT_LT(PinnedShare(), 0.001) << "a pile does not drive the mix into its ceiling";
}

INSTANTIATE_TEST_SUITE_P(Piles, ImpactPileTest,
                         ::testing::Values(PileCase{"TwentyFourBoxes", false, 24},
                                           PileCase{"TwelveRagdolls", true, 12}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ImpactSoundsTest, WhatWasHitPicksTheSound) {
    MakeImpacts();
    AudioClip* ground = sounds->GetSoundClip(SoundType::GroundHit);
    AudioClip* prop = sounds->GetSoundClip(SoundType::ObstaclesHit);
    AudioClip* body = sounds->GetSoundClip(SoundType::BloodSplash);
    AudioClip* metal = impacts->metalClip.Get();
    ASSERT_TRUE(ground && prop && body && metal);
    ASSERT_EQ(std::set<AudioClip*>({ground, prop, body, metal}).size(), 4u)
        << "four different sounds";

    // Each case drops something onto something, in its own spot along the x axis, one at a time.
    // A 2 kg blade from 1 m still passes the threshold: its silence on a body is its own rule.
    struct Case {
        const char* name;
        AudioClip* expected;  // null: silent
    };
    auto drop = [&](const Case& c, auto&& build) {
        const int before = impacts->ImpactsPlayed();
        build();
        int frames = 0;
        while (impacts->ImpactsPlayed() == before && frames++ < 75) Frames(1);
        if (!c.expected) {
            EXPECT_EQ(impacts->ImpactsPlayed(), before) << c.name;
            return;
        }
        ASSERT_EQ(impacts->ImpactsPlayed(), before + 1) << c.name;
        bool found = false;
        for (AudioSource* v : PlayingVoices()) found |= v->clip.Get() == c.expected;
        EXPECT_TRUE(found) << c.name;
        GetEngine().Advance(1.5);
        EXPECT_EQ(impacts->ImpactsPlayed(), before + 1) << c.name << ": one landing, one sound";
    };
    // Something a body lands on: a torso's worth of ragdoll, held still.
    auto torso = [&](float x) {
        SceneObject* t = Create("Torso");
        t->SetTag("Character");
        t->GetTransform().SetPosition({x, 0.15f, 0});
        t->AddComponent<BoxCollider>()->SetSize({1, 0.3f, 1});
        t->AddComponent<RigidBody>()->SetIsKinematic(true);
    };

    drop({"a box on the ground", ground}, [&] { Box({-4, 0, 0}, 1); });
    drop({"a box on a plain platform", prop}, [&] {
        SceneObject* platform = Create("Platform");
        platform->GetTransform().SetPosition({-2, 0.25f, 0});
        platform->AddComponent<BoxCollider>()->SetSize({1, 0.5f, 1});
        Box({-2, 0, 0}, 1.5f);
    });
    drop({"a metal box on the ground", metal}, [&] {
        SceneObject* box = Box({0, 0, 0}, 1);
        box->AddComponent<ImpactSurface>()->kind = ImpactKind::Metal;
    });
    drop({"a limb on a body", body}, [&] {
        torso(2);
        Limb({2, 0, 0}, 1.3f);
    });
    drop({"a blade on a limb keeps quiet (its own hit sound speaks)", nullptr}, [&] {
        torso(4);
        SceneObject* blade = Box({4, 0, 0}, 1.3f, 2);
        auto* marker = blade->AddComponent<ImpactSurface>();
        marker->kind = ImpactKind::Metal;
        marker->quietOnBodies = true;
    });
    drop({"the same blade on the ground rings", metal}, [&] {
        SceneObject* blade = Box({6, 0, 0}, 1.0f, 2);
        auto* marker = blade->AddComponent<ImpactSurface>();
        marker->kind = ImpactKind::Metal;
        marker->quietOnBodies = true;
    });
}

TEST_F(ImpactSoundsTest, TheCameraPansAndFadesImpacts) {
    MakeImpacts();
    // Three boxes land in the same step: left of the view, right of it, and far off in the middle.
    Box({-3, 0, 0}, 1);
    Box({3, 0, 0}, 1);
    Box({0, 0, 30}, 1);
    GetEngine().Advance(0.6);
    std::vector<AudioSource*> voices = PlayingVoices();
    ASSERT_EQ(voices.size(), 3u);
    std::sort(voices.begin(), voices.end(),
              [](auto* a, auto* b) { return a->panStereo < b->panStereo; });
    EXPECT_LT(voices[0]->panStereo, -0.3f) << "left of the view, left in the mix";
    EXPECT_GT(voices[2]->panStereo, 0.3f);
    EXPECT_NEAR(voices[1]->panStereo, 0, 0.05f) << "straight ahead is centred";
    EXPECT_NEAR(voices[0]->panStereo, -voices[2]->panStereo, 0.05f);
    // Beyond 8 m the level falls as 8 / distance: the far one (37.6 m from the camera) plays at
    // 8.4 / 37.6 of the near ones (8.4 m).
    const float nearDistance = Distance(camera->GetTransform().Position(), {-3, 0, 0});
    const float farDistance = Distance(camera->GetTransform().Position(), {0, 0, 30});
    EXPECT_NEAR(voices[1]->volume / voices[0]->volume, nearDistance / farDistance, 0.02f);
    EXPECT_NEAR(voices[0]->volume / voices[2]->volume, 1, 0.05f) << "the two near ones alike";

    // And through the mixer: one landing on the left is louder in the left channel.
    GetEngine().Advance(1.5);
    device.samples.clear();
    Box({-3, 0, 0}, 1);
    GetEngine().Advance(1.2);
    double left = 0, right = 0;
    for (int i = 0; i < device.Frames(); ++i) {
        left += std::fabs(device.samples[2 * static_cast<size_t>(i)]);
        right += std::fabs(device.samples[2 * static_cast<size_t>(i) + 1]);
    }
    EXPECT_GT(left, 2 * right);
}

TEST_F(ImpactSoundsTest, TheSoundSwitchesSilenceImpacts) {
    MakeImpacts();
    GlobalPrefs::Sound(0);
    GetEngine().Audio().SetListenerVolume(1);  // only the impact path's own test is under test
    Box({0, 0, 0}, 1);
    GetEngine().Advance(1);
    EXPECT_EQ(impacts->ImpactsPlayed(), 0) << "Sound setting off";
    GlobalPrefs::Sound(1);
    SoundsController::SetGameSoundState(false);
    Box({2, 0, 0}, 1);
    GetEngine().Advance(1);
    EXPECT_EQ(impacts->ImpactsPlayed(), 0) << "sound effects switched off";
    EXPECT_EQ(Peak(), 0);
    SoundsController::SetGameSoundState(true);
    Box({-2, 0, 0}, 1);
    GetEngine().Advance(1);
    EXPECT_EQ(impacts->ImpactsPlayed(), 1);
}

TEST_F(ImpactSoundsTest, SoftContactsAndRestingBodiesAreSilent) {
    MakeImpacts();
    // A 1 kg box dropped from 5 cm: 1 kg at 1 m/s is a third of the threshold.
    Box({0, 0, 0}, 0.05f, 1);
    // A box set down on the ground.
    Box({2, 0, 0}, 0);
    GetEngine().Advance(2);
    EXPECT_EQ(impacts->ImpactsPlayed(), 0);
    EXPECT_EQ(Peak(), 0);
}

// --- the pure parts ---------------------------------------------------------------------------

TEST(ImpactHardness, RisesOnALogScaleFromTheThresholdToFull) {
    struct Case {
        float impulse;
        float expected;
    };
    for (const Case& c : {Case{0, 0}, Case{2.9f, 0}, Case{3, 0}, Case{250, 1}, Case{1000, 1},
                          Case{std::sqrt(3.f * 250.f), 0.5f}})
        EXPECT_NEAR(ImpactSounds::Hardness(c.impulse, 3, 250), c.expected, 1e-4f) << c.impulse;
    // Twice as hard is always the same step louder.
    const float step = ImpactSounds::Hardness(20, 3, 250) - ImpactSounds::Hardness(10, 3, 250);
    EXPECT_NEAR(ImpactSounds::Hardness(80, 3, 250) - ImpactSounds::Hardness(40, 3, 250), step,
                1e-4f);
    EXPECT_EQ(ImpactSounds::Hardness(std::nanf(""), 3, 250), 0) << "a broken contact is silent";
}

class ImpactPlacementTest : public testing_support::EngineFixture {};

TEST_F(ImpactPlacementTest, PanFollowsTheViewAndVolumeTheDistance) {
    SceneObject* eye = Create("Eye");
    eye->GetTransform().SetPosition({0, 0, 0});
    auto* cam = eye->AddComponent<Camera>();
    const float edge = cam->ViewportToWorldPoint({1, 0.5f, 5}).x;  // the right edge, 5 m ahead
    struct Case {
        const char* name;
        Vec3 point;
        float pan;
        float gain;
    };
    for (const Case& c : {Case{"ahead", {0, 0, 5}, 0, 1}, Case{"right edge", {edge, 0, 5}, 0.8f, 1},
                          Case{"half left", {-edge / 2, 0, 5}, -0.4f, 1},
                          Case{"beyond the edge", {3 * edge, 0, 5}, 0.8f, 1},
                          Case{"behind on the left", {-1, 0, -2}, -0.8f, 1},
                          Case{"at the reference distance", {0, 0, 8}, 0, 1},
                          Case{"three times as far", {0, 0, 24}, 0, 8.f / 24.f}}) {
        const ImpactSounds::Placement p = ImpactSounds::Place(cam, c.point, 8, 1, 0.8f);
        EXPECT_NEAR(p.pan, c.pan, 1e-3f) << c.name;
        EXPECT_NEAR(p.gain, c.gain, 1e-3f) << c.name;
    }
    const ImpactSounds::Placement none = ImpactSounds::Place(nullptr, {5, 0, 50}, 8, 1, 0.8f);
    EXPECT_EQ(none.pan, 0);
    EXPECT_EQ(none.gain, 1) << "no camera: centred, unfaded";
}

class ImpactLimiterTest : public ::testing::Test {
protected:
    ImpactLimiter limiter;
    // Three at once, three more every 0.25 s (one each 1/12 s); a body waits 0.2 s.
    ImpactLimiterTest() { limiter.SetSettings({3, 0.25f, 0.2f}); }
    static ImpactLimiter::Impact Hit(uint64_t a, uint64_t b, float impulse) {
        return {a, b, impulse, ImpactKind::Prop, {}};
    }
    std::vector<float> Step(double now, const std::vector<ImpactLimiter::Impact>& offers) {
        limiter.Begin(now);
        for (const auto& o : offers) limiter.Offer(o);
        std::vector<float> out;
        for (int i = 0; i < limiter.ChosenCount(); ++i) {
            out.push_back(limiter.Chosen(i).impulse);
            limiter.Played(limiter.Chosen(i));
        }
        return out;
    }
};

TEST_F(ImpactLimiterTest, AStepKeepsItsLoudestUpToTheBudget) {
    EXPECT_EQ(Step(0, {Hit(1, 0, 5), Hit(2, 0, 9), Hit(3, 0, 7), Hit(4, 0, 8), Hit(5, 0, 6)}),
              (std::vector<float>{9, 8, 7}));
    EXPECT_EQ(limiter.Available(), 0);
}

TEST_F(ImpactLimiterTest, OneImpactPerBodyInAStepTheLouderOne) {
    EXPECT_EQ(Step(0, {Hit(1, 2, 5), Hit(2, 0, 8), Hit(1, 0, 4), Hit(3, 1, 6)}),
              (std::vector<float>{8, 6}))
        << "body 2's 8 replaces its 5, body 1's 6 beats its 4";
    EXPECT_EQ(Step(1, {Hit(0, 0, 5), Hit(0, 0, 6)}), (std::vector<float>{6, 5}))
        << "static pairs are never merged";
}

TEST_F(ImpactLimiterTest, ABodyWaitsItsIntervalAndTheBudgetComesBackWithTime) {
    struct Case {
        double at;
        std::vector<ImpactLimiter::Impact> offers;
        std::vector<float> heard;
        const char* why;
    };
    const std::vector<Case> cases = {
        {0.00, {Hit(1, 0, 10)}, {10}, "body 1 heard; two left"},
        {0.10, {Hit(1, 0, 50), Hit(2, 0, 5)}, {5}, "body 1 waits its 0.2 s, body 2 is free"},
        {0.12, {Hit(0, 1, 50)}, {}, "on either side of a pair"},
        {0.20,
         {Hit(3, 0, 6), Hit(4, 0, 9), Hit(5, 0, 7), Hit(6, 0, 8)},
         {9, 8, 7},
         "back to the full three"},
        {0.24, {Hit(7, 0, 9)}, {}, "spent: half a play has come back"},
        {0.30, {Hit(7, 0, 9), Hit(8, 0, 8)}, {9}, "one play comes back every 1/12 s"},
        {0.40, {Hit(1, 0, 3), Hit(9, 0, 2)}, {3}, "body 1 free again, the louder of the two"},
        {0.46, {Hit(9, 0, 1)}, {1}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Step(c.at, c.offers), c.heard) << c.at << ": " << c.why;
}

TEST_F(ImpactLimiterTest, AStreamOfImpactsIsHeldToTheBudgetsRate) {
    // Twenty new bodies hitting every 0.02 s step for two seconds.
    int heard = 0;
    uint64_t body = 1;
    for (int step = 0; step <= 100; ++step) {
        std::vector<ImpactLimiter::Impact> offers;
        for (int i = 0; i < 20; ++i) offers.push_back(Hit(body++, 0, static_cast<float>(1 + i)));
        heard += static_cast<int>(Step(step * 0.02, offers).size());
    }
    EXPECT_LE(heard, 3 + 12 * 2) << "three at once, then twelve a second";
    EXPECT_GE(heard, 3 + 12 * 2 - 1);
}

TEST_F(ImpactLimiterTest, WouldTakeSkipsWhatCouldNotBeChosen) {
    limiter.Begin(0);
    for (float i : {5.f, 6.f, 7.f}) limiter.Offer(Hit(static_cast<uint64_t>(i), 0, i));
    EXPECT_FALSE(limiter.WouldTake(5)) << "full, and no louder than the quietest kept";
    EXPECT_TRUE(limiter.WouldTake(5.5f));
    for (int i = 0; i < 3; ++i) limiter.Played(limiter.Chosen(i));
    limiter.Begin(0.05);
    EXPECT_FALSE(limiter.WouldTake(1000)) << "no budget yet";
}

}  // namespace
