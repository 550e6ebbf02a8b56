#pragma once
// A scene with the real sound catalogue behind a SoundsController, the mixer rendering into a
// capture buffer, and the sound settings on (restored afterwards, as they persist).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "game/audio_fx/SoundsController.h"
#include "game/core/GlobalPrefs.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

class AudioFixture : public EngineFixture {
protected:
    using GlobalPrefs = Kestrelan::Tools::GlobalPrefs;
    engine::CaptureAudioDevice device;

    AudioFixture() {
        GlobalPrefs::Sound(1);
        GlobalPrefs::Music(1);
        GlobalPrefs::Haptics(1);
        GetEngine().Audio().SetDevice(&device);
    }
    ~AudioFixture() override {
        ShutDown();
        GlobalPrefs::Sound(1);
        GlobalPrefs::Music(1);
        GlobalPrefs::Haptics(1);
    }
    SoundsController* MakeController() {
        return Create("Sounds")->AddComponent<SoundsController>();
    }

    float Peak() const {
        float p = 0;
        for (float s : device.samples) p = std::max(p, std::fabs(s));
        return p;
    }
    /// Seconds from the first to the last audible frame of the capture.
    double AudibleSpan(float threshold = 1e-3f) const {
        int first = -1, last = -1;
        for (int i = 0; i < device.Frames(); ++i)
            if (std::fabs(device.samples[2 * static_cast<size_t>(i)]) > threshold) {
                if (first < 0) first = i;
                last = i;
            }
        return first < 0 ? 0
                         : static_cast<double>(last - first + 1) / engine::AudioMixer::kSampleRate;
    }
    /// Share of samples pinned at the limiter's ceiling.
    double PinnedShare() const {
        if (device.samples.empty()) return 0;
        size_t n = 0;
        for (float s : device.samples) n += std::fabs(s) >= engine::AudioMixer::kCeiling - 1e-4f;
        return static_cast<double>(n) / static_cast<double>(device.samples.size());
    }
};

}  // namespace testing_support
