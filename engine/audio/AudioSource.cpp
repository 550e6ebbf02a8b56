#include "audio/AudioSource.h"

#include <cmath>

#include "core/Time.h"

namespace engine {

REGISTER_COMPONENT(AudioSource);

void AudioSource::Reflect(Reflector<AudioSource>& r) {
    r.Field("clip", &AudioSource::clip);
    r.Field("volume", &AudioSource::volume);
    r.Field("pitch", &AudioSource::pitch);
    r.Field("panStereo", &AudioSource::panStereo);
    r.Field("loop", &AudioSource::loop);
    r.Field("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::Play() {
    position_ = 0;
    // A disabled source gets no frame updates, so it could never finish: it does not start.
    playing_ = clip.Get() != nullptr && IsActiveAndEnabled();
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!playing_) return;
    const AudioClip* c = clip.Get();
    if (!c) {
        Stop();
        return;
    }
    position_ += Time::DeltaTime() * std::fabs(pitch);
    if (position_ < c->length) return;
    if (loop && c->length > 0) position_ = std::fmod(position_, c->length);
    else Stop();
}

}  // namespace engine
