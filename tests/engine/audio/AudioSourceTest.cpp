// Playback state of audio sources, driven by scaled game time.
#include "engine/audio/AudioSource.h"

#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::EngineFixture;

class AudioSourceTest : public EngineFixture {
protected:
    AudioClip clip;
    // The clip gets a length but no samples: these tests ask whether a source is playing, not what
    // it sounds like.
    AudioSourceTest() { clip.length = 1; }
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthOverPitch) {
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        float timeScale;
        // A one-second clip ends after 1 / pitch seconds of scaled time. At pitch 2 that is 0.5 s,
        // so 0.6 s is past the end; at time scale 0, five seconds add nothing.
        double seconds;
        bool playing;
    } cases[] = {
        {"half way", 1, false, 1, 0.5, true},
        {"done", 1, false, 1, 1.1, false},
        {"double pitch is done in half the time", 2, false, 1, 0.6, false},
        {"looping goes on", 1, true, 1, 3.1, true},
        {"paused game time holds it", 1, false, 0, 5, true},
    };
    for (const auto& c : cases) {
        Time::SetTimeScale(c.timeScale);
        auto* source = Create("Speaker")->AddComponent<AudioSource>();
        source->clip = &clip;
        source->pitch = c.pitch;
        source->loop = c.loop;
        source->Play();
        GetEngine().Advance(c.seconds);
        EXPECT_EQ(source->IsPlaying(), c.playing) << c.what;
        DestroyImmediate(source->Owner());
    }
    // The scale is static and the last case leaves it at 0, which would freeze playback in later
    // tests.
    Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, NeedsAClipAndAnEnabledSource) {
    auto* source = Create("Speaker")->AddComponent<AudioSource>();
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "no clip";
    source->clip = &clip;
    source->Play();
    // No time passes before the check, so disabling has to stop playback at once and not at the
    // next frame.
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying()) << "disabling stops it";
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "a disabled source does not start";
}

}  // namespace
