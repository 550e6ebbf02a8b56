// What the mixer renders: volume, pitch, looping, listener volume, the limiter, game time.
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::EngineFixture;

// Frames of `samples` (interleaved stereo) whose left sample is audible.
int AudibleFrames(const std::vector<float>& samples) {
    int n = 0;
    // Samples are interleaved, so a step of 2 visits one left sample per frame. Frames where the
    // sine crosses zero fall under the threshold and go uncounted, which is why callers compare
    // with a tolerance.
    for (size_t i = 0; i < samples.size(); i += 2)
        if (std::fabs(samples[i]) > 1e-4f) ++n;
    return n;
}
float Peak(const std::vector<float>& samples) {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

class AudioMixerTest : public EngineFixture {
protected:
    CaptureAudioDevice device;
    AudioClip tone;  // half a second of a 0.5-amplitude 440 Hz sine
    AudioMixerTest() {
        // The engine is handed the address of a fixture member, so the device has to outlive the
        // engine's use of it; the destructor sees to that.
        GetEngine().Audio().SetDevice(&device);
        std::vector<float> s(AudioMixer::kSampleRate / 2);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = 0.5f * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) /
                                   AudioMixer::kSampleRate);
        tone.SetSamples(std::move(s), AudioMixer::kSampleRate);
    }
    ~AudioMixerTest() override {
        // Shut down here, not in the base class: device and tone are destroyed before the base
        // destructor runs, while the mixer and the sources were given their addresses.
        ShutDown();
        // The time scale is static and would carry over into later tests, since one test here sets
        // it to 0.
        Time::SetTimeScale(1);
    }
    // Makes a new object for each call and leaves it silent until the caller calls Play. The
    // sources share the one tone, and the object that Create made is reached again through
    // Owner().
    AudioSource* Source(float volume = 1, float pitch = 1, bool loop = false) {
        auto* s = Create("Speaker")->AddComponent<AudioSource>();
        s->clip = &tone;
        s->volume = volume;
        s->pitch = pitch;
        s->loop = loop;
        return s;
    }
};

TEST_F(AudioMixerTest, PlaysTheClipAtItsVolumeAndPitch) {
    struct Case {
        const char* what;
        float volume, pitch;
        // The clip has 24000 samples, so the count is 24000 / pitch: 12000 at pitch 2, 48000 at
        // pitch 0.5.
        int audibleFrames;  // about
        float peak;
    } cases[] = {
        {"as recorded", 1, 1, 24000, 0.5f},
        {"half volume", 0.5f, 1, 24000, 0.25f},
        {"pitch 2 takes half the time", 1, 2, 12000, 0.5f},
        {"pitch 0.5 takes twice the time", 1, 0.5f, 48000, 0.5f},
    };
    for (const auto& c : cases) {
        device.samples.clear();
        AudioSource* s = Source(c.volume, c.pitch);
        s->Play();
        // The slowest case lasts 0.5 s / 0.5 = 1 s, so 1.5 s sees each one finish; the silent rest
        // adds no audible frames.
        GetEngine().Advance(1.5);
        EXPECT_FALSE(s->IsPlaying()) << c.what;
        // The tolerance is 2 percent, for example 24000 / 50 = 480 frames.
        EXPECT_NEAR(AudibleFrames(device.samples), c.audibleFrames, c.audibleFrames / 50) << c.what;
        EXPECT_NEAR(Peak(device.samples), c.peak, 0.01f) << c.what;
        // Removed at once, so the next case is mixed without this source.
        DestroyImmediate(s->Owner());
    }
}

TEST_F(AudioMixerTest, LoopsUntilStoppedAndFollowsTheListener) {
    AudioSource* s = Source(1, 1, true);
    s->Play();
    // Two seconds play the half-second clip four times. The 400 frames allowed below are about 8
    // ms in total, zero crossings included, so a longer silence at the seams would fail.
    GetEngine().Advance(2);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(AudibleFrames(device.samples), 2 * AudioMixer::kSampleRate, 400)
        << "no gap at the seam";
    device.samples.clear();
    GetEngine().Audio().SetListenerVolume(0);
    GetEngine().Advance(0.5);
    EXPECT_EQ(Peak(device.samples), 0) << "listener volume 0 silences everything";
    // The volume goes back up before Stop, so the silence checked next can come only from stopping
    // the source.
    GetEngine().Audio().SetListenerVolume(1);
    s->Stop();
    device.samples.clear();
    GetEngine().Advance(0.5);
    EXPECT_EQ(Peak(device.samples), 0);
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 0);
}

TEST_F(AudioMixerTest, ManyLoudVoicesAreLimitedNotClipped) {
    // The voices start together on the same clip and so stay in phase: unlimited, they would sum
    // to 32 * 0.5 = 16.
    for (int i = 0; i < 32; ++i) Source(1, 1)->Play();
    GetEngine().Advance(0.25);
    EXPECT_LE(Peak(device.samples), AudioMixer::kCeiling);
    EXPECT_LT(GetEngine().Audio().LimiterGain(), 0.2f) << "32 voices at 0.5 are ducked together";
    // A pure sum clipped at the ceiling would sit there; the limiter keeps the sine's shape.
    int atCeiling = 0;
    // Each comparison adds 0 or 1, which counts the samples within 1e-4 of the ceiling; at most 5
    // percent may be there.
    for (float v : device.samples) atCeiling += std::fabs(v) >= AudioMixer::kCeiling - 1e-4f;
    EXPECT_LT(atCeiling, static_cast<int>(device.samples.size()) / 20)
        << "only the crests touch it";
}

TEST_F(AudioMixerTest, PausedGameTimeHoldsVoicesAndDestroyedSourcesLeave) {
    Time::SetTimeScale(0);
    AudioSource* s = Source();
    s->Play();
    GetEngine().Advance(2);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(Peak(device.samples), 0) << "a held voice stays at its first sample";
    Time::SetTimeScale(1);
    // Destroy takes effect at the end of a frame, so the voice count is read only after the engine
    // has advanced. The source must not be used after that.
    Destroy(s->Owner());
    GetEngine().Advance(0.1);
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 0);
}

}  // namespace
