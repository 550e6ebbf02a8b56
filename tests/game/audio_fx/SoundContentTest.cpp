// The sound content itself: the music loops for long without a dip where it restarts, the wind
// gust fades out, and the wind fan's zone blows it when a ragdoll comes in.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Joints.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/game/audio_fx/AudioFixture.h"

namespace {

using namespace engine;

// Root mean square of `seconds` of a looping clip from `from` (wrapping round its end).
double LoopRms(const std::vector<float>& s, double from, double seconds) {
    const auto n = static_cast<long>(s.size());
    const long first = std::lround(from * AudioMixer::kSampleRate);
    const long count = std::lround(seconds * AudioMixer::kSampleRate);
    double sum = 0;
    for (long i = 0; i < count; ++i) {
        const float v = s[static_cast<size_t>(((first + i) % n + n) % n)];
        sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

class SoundContentTest : public testing_support::AudioFixture {};

TEST_F(SoundContentTest, TheMusicLoopsLongAndItsSeamIsJustAnotherBarLine) {
    auto* music = Resources::Load<AudioClip>("MusicLoop");
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->synth.loopable);
    EXPECT_GE(music->length, 30.f) << "a loop heard over and over in every level";
    const std::vector<float>& s = music->Samples();
    const double bar = 2.0;  // four beats at 120 a minute
    ASSERT_NEAR(std::fmod(music->length, bar), 0, 1e-3) << "the loop ends on a bar line";
    // Around every bar line: the quietest 20 ms within 100 ms of it, and its 200 ms level.
    struct Line {
        double quietest = 1e9;
        double level = 0;
    };
    auto around = [&](double t) {
        Line line;
        for (int k = -5; k < 5; ++k)
            line.quietest = std::min(line.quietest, LoopRms(s, t + 0.02 * k, 0.02));
        line.level = LoopRms(s, t - 0.1, 0.2);
        return line;
    };
    std::vector<double> quietest, level;
    for (double t = bar; t < music->length - 1e-3; t += bar) {
        const Line line = around(t);
        quietest.push_back(line.quietest);
        level.push_back(line.level);
    }
    std::sort(quietest.begin(), quietest.end());
    std::sort(level.begin(), level.end());
    const Line seam = around(0);
    EXPECT_GT(quietest.front(), 0.005) << "no bar line falls silent";
    EXPECT_GE(seam.quietest, 0.8 * quietest[quietest.size() / 2])
        << "no dip where the loop restarts";
    EXPECT_GE(seam.level, 0.9 * level[level.size() / 2]);
    EXPECT_LE(seam.level, 1.5 * level.back()) << "nor a bump";
    // And through the mixer, reading across the seam as it plays: the 200 ms before and after
    // the restart sound as they do at the bar line halfway through.
    auto* source = Create("Music")->AddComponent<AudioSource>();
    source->clip = music;
    source->loop = true;
    source->Play();
    GetEngine().Advance(music->length + 1.0);
    const size_t span = AudioMixer::kSampleRate / 5;
    auto played = [&](double at, bool before) {
        const size_t mid = static_cast<size_t>(std::lround(at * AudioMixer::kSampleRate));
        double sum = 0;
        for (size_t i = before ? mid - span : mid; i < (before ? mid : mid + span); ++i)
            sum += std::fabs(device.samples[2 * i]);
        return sum;
    };
    ASSERT_GT(device.Frames(), static_cast<int>((music->length + 0.5) * AudioMixer::kSampleRate));
    const double half = music->length / 2;
    EXPECT_GT(played(music->length, true), 0.7 * played(half, true));
    EXPECT_GT(played(music->length, false), 0.7 * played(half, false));
}

TEST_F(SoundContentTest, AWindGustFadesOutInsteadOfStoppingAtItsLoudest) {
    auto* wind = Resources::Load<AudioClip>("SfxWind");
    ASSERT_NE(wind, nullptr);
    const std::vector<float>& s = wind->Samples();
    double loudest = 0;
    for (double t = 0; t + 0.1 <= wind->length; t += 0.1)
        loudest = std::max(loudest, LoopRms(s, t, 0.1));
    EXPECT_GT(loudest, 0.1);
    EXPECT_LT(LoopRms(s, wind->length - 0.1, 0.1), 0.05 * loudest)
        << "its last tenth of a second is nearly silent";
    EXPECT_LT(LoopRms(s, 0, 0.05), 0.3 * loudest) << "and it rises in";
    EXPECT_FALSE(wind->synth.loopable)
        << "a gust, not a loop: nothing of its end wraps into its start";
}

TEST_F(SoundContentTest, TheWindFanBlowsAGustWhenARagdollComesIn) {
    SoundsController* sounds = MakeController();
    SceneObject* fan = Instantiate(Resources::LoadPrefab("WindFan"), {0, 0, 0}, Quat::Identity());
    ASSERT_NE(fan, nullptr);
    Transform* zone = fan->GetTransform().Find("Wind");
    ASSERT_NE(zone, nullptr);
    // A limb (it hangs on a joint) waiting well away from the zone.
    SceneObject* limb = Create("Limb");
    limb->GetTransform().SetPosition({0, 20, 30});
    limb->AddComponent<SphereCollider>()->SetRadius(0.1f);
    auto* body = limb->AddComponent<RigidBody>();
    body->SetUseGravity(false);
    limb->AddComponent<ConfigurableJoint>();
    AudioClip* gust = sounds->GetSoundClip(SoundType::Wind);
    ASSERT_NE(gust, nullptr);
    auto blowing = [&] {
        for (AudioSource* s : sounds->Owner()->GetComponentsInChildren<AudioSource>())
            if (s->IsPlaying() && s->clip.Get() == gust) return true;
        return false;
    };
    GetEngine().Advance(3.2);  // the zone's sound waits out its delay from the start
    body->SetPosition(zone->Position());
    bool heard = false;
    for (int i = 0; i < 10 && !heard; ++i) {
        Frames(1);
        heard = blowing();
    }
    EXPECT_TRUE(heard) << "the gust as the limb enters the wind";
}

}  // namespace
