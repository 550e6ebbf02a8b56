#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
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
    shots_.reserve(kMaxShots);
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

void AudioMixer::PlayShot(const AudioClip* clip, float volume, float pitch, float pan) {
    // A held pitch would never end: such a sound is not replayed.
    if (!clip || clip->length <= 0 || clip->Samples().empty() || std::fabs(pitch) < 1e-3f ||
        static_cast<int>(shots_.size()) >= kMaxShots)
        return;
    const float gain = std::max(volume, 0.f);
    pan = std::clamp(pan, -1.f, 1.f);
    shots_.push_back({clip, 0.0, std::fabs(pitch), gain * std::min(1.f, 1.f - pan),
                      gain * std::min(1.f, 1.f + pan)});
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
    const bool silent = voices_.empty() && shots_.empty();
    // Walk backwards so a voice that ends can leave the list without skipping another.
    for (size_t v = voices_.size(); v-- > 0;) {
        AudioSource* s = voices_[v];
        if (!s->MixInto(out, frames, step, listenerVolume_)) {
            voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(v));
            s->VoiceEnded();
        }
    }
    // One-shot voices read like a source's: linear between samples, at their pitch.
    for (size_t v = shots_.size(); v-- > 0;) {
        Shot& shot = shots_[v];
        const std::vector<float>& samples = shot.clip->Samples();
        const size_t n = samples.size();
        const double rate = shot.clip->SampleRate(), length = shot.clip->length;
        const double advance = step * shot.pitch;
        const float gl = shot.left * listenerVolume_, gr = shot.right * listenerVolume_;
        for (int i = 0; i < frames && shot.position < length; ++i) {
            const double at = shot.position * rate;
            const size_t i0 = std::min(static_cast<size_t>(at), n - 1);
            const float frac = static_cast<float>(at - static_cast<double>(i0));
            const float a = samples[i0];
            const float s = a + (samples[std::min(i0 + 1, n - 1)] - a) * frac;
            out[2 * i] += s * gl;
            out[2 * i + 1] += s * gr;
            shot.position += advance;
        }
        if (shot.position >= length) shots_.erase(shots_.begin() + static_cast<std::ptrdiff_t>(v));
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
