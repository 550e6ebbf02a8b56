#include "game/random_picks/PlayRandomClip.h"

#include <chrono>
#include "engine/core/Random.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(PlayRandomClip);

void PlayRandomClip::Reflect(engine::Reflector<PlayRandomClip>& r) {
    r.Field("clips", &PlayRandomClip::clips);
    r.Field("audioSource", &PlayRandomClip::audioSource);
    r.Field("playOnStart", &PlayRandomClip::playOnStart);
    r.Method("Play", &PlayRandomClip::Play);
}

void PlayRandomClip::Start() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    // The shared generator is not reseeded here: a seed from the clock would make every later
    // draw of the run depend on the moment this speaker started, and a seeded run unrepeatable.
    if (playOnStart) Play();
}

void PlayRandomClip::Play() {
    engine::AudioSource* source = audioSource.Get();
    if (!source || clips.empty()) return;
    // Range's upper bound is exclusive: the clip count itself, so the last clip is drawn too.
    const int index = engine::Random::Range(0, static_cast<int>(clips.size()));
    source->clip = clips[index];
    source->Play();
}

}  // namespace Kestrelan::Tools
