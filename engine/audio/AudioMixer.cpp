#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"

namespace engine {

namespace {
// The limiter holds its gain for 25 ms after a peak (longer than a low note's period, so it
// does not ride the waveform and distort it), then lets go over about 150 ms.
constexpr int kHoldFrames = AudioMixer::kSampleRate / 40;
constexpr float kLimiterRelease = 1.f / (0.15f * AudioMixer::kSampleRate);
}  // namespace

AudioMixer::AudioMixer() {
    voices_.reserve(64);
    block_.resize(2 * kBlock);
}

void AudioMixer::SetListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.f, 1.f);
}

void AudioMixer::AddVoice(AudioSource* source) {
    if (std::find(voices_.begin(), voices_.end(), source) == voices_.end())
        voices_.push_back(source);
}

void AudioMixer::RemoveVoice(AudioSource* source) {
    std::erase(voices_, source);
}

void AudioMixer::Advance(double realSeconds, float timeScale) {
    if (realSeconds <= 0) return;
    pendingFrames_ += realSeconds * kSampleRate;
    const int suggested = static_cast<int>(pendingFrames_);
    pendingFrames_ -= suggested;
    int frames = device_ ? device_->FramesWanted(suggested) : suggested;
    while (frames > 0) {
        const int n = std::min(frames, kBlock);
        Render(block_.data(), n, timeScale);
        if (device_) device_->Write(block_.data(), n);
        frames -= n;
    }
}

void AudioMixer::Render(float* out, int frames, float timeScale) {
    std::fill(out, out + 2 * frames, 0.f);
    const double step = static_cast<double>(std::max(timeScale, 0.f)) / kSampleRate;
    const bool silent = voices_.empty();
    // Walk backwards so a voice that ends can leave the list without skipping another.
    for (size_t v = voices_.size(); v-- > 0;) {
        AudioSource* s = voices_[v];
        if (!s->MixInto(out, frames, step, listenerVolume_)) {
            voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(v));
            s->VoiceEnded();
        }
    }
    // Silence with the limiter at rest stays silence: no need to walk it.
    if (silent && limiterGain_ == 1.f && holdFrames_ == 0) return;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (peak * limiterGain_ > kCeiling) {
            limiterGain_ = kCeiling / peak;
            holdFrames_ = kHoldFrames;
        } else if (holdFrames_ > 0) {
            --holdFrames_;
        } else {
            limiterGain_ = std::min(1.f, limiterGain_ + kLimiterRelease);
        }
        l = std::clamp(l * limiterGain_, -kCeiling, kCeiling);
        r = std::clamp(r * limiterGain_, -kCeiling, kCeiling);
    }
}

}  // namespace engine
