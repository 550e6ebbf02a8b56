#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"

namespace engine {

REGISTER_COMPONENT(AudioSource);

void AudioSource::Reflect(Reflector<AudioSource>& r) {
    r.Field("clip", &AudioSource::clip);
    r.Field("volume", &AudioSource::volume, FieldCheck::Between(0, 1));
    r.Field("pitch", &AudioSource::pitch, FieldCheck::Positive(3));
    r.Field("panStereo", &AudioSource::panStereo, FieldCheck::Between(-1, 1));
    r.Field("loop", &AudioSource::loop);
    r.Field("playOnAwake", &AudioSource::playOnAwake);
}

AudioSource::~AudioSource() {
    Unregister();
}

void AudioSource::Play() {
    position_ = 0;
    // A disabled source could never be heard or finish: it does not start.
    playing_ = clip.Get() != nullptr && IsActiveAndEnabled() && Engine::Exists();
    if (playing_ && !registered_) {
        Engine::Current().Audio().AddVoice(this);
        registered_ = true;
    }
    if (!playing_)
        Unregister();
    else
        Engine::Current().Audio().Started(*this);
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0;
    Unregister();
}

void AudioSource::Unregister() {
    // The engine may be gone before its sources, for instance when the destructor runs late.
    if (registered_ && Engine::Exists()) Engine::Current().Audio().RemoveVoice(this);
    registered_ = false;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::MixInto(float* out, int frames, double step, float listenerVolume) {
    const AudioClip* c = clip.Get();
    if (!playing_ || !c) return false;
    const double length = c->length;
    if (length <= 0) return false;
    const double advance = step * std::fabs(static_cast<double>(pitch));
    const std::vector<float>& samples = c->Samples();
    const float gain = std::max(volume, 0.f) * listenerVolume;
    const float pan = std::clamp(panStereo, -1.f, 1.f);
    const float gl = gain * std::min(1.f, 1.f - pan);
    const float gr = gain * std::min(1.f, 1.f + pan);
    const double rate = c->SampleRate();
    const size_t n = samples.size();
    const float* data = samples.data();
    // The position in a local and the sample index as a signed integer (the same value: the
    // position is never negative) keep the loop short; the arithmetic is the same as ever, so
    // the mix is too, to the bit.
    double position = position_;
    const bool audible = n > 0 && gain > 0;
    const auto last = static_cast<std::int64_t>(n) - 1;
    for (int i = 0; i < frames; ++i) {
        if (position >= length) {
            if (!loop) {
                position_ = position;
                return false;
            }
            position = std::fmod(position, length);
        }
        if (audible) {
            const double at = position * rate;
            const auto i0 = static_cast<std::int64_t>(at);
            const float frac = static_cast<float>(at - static_cast<double>(i0));
            const float a = data[std::min(i0, last)];
            // Looping clips read across the seam into their start.
            const std::int64_t i1 = i0 < last ? i0 + 1 : (loop ? 0 : last);
            const float s = a + (data[i1] - a) * frac;
            out[2 * i] += s * gl;
            out[2 * i + 1] += s * gr;
        }
        position += advance;
    }
    position_ = position;
    if (position_ >= length && !loop) return false;
    return true;
}

}  // namespace engine
