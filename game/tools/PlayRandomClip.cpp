/*
 * Plays a randomly drawn clip through an audio source, at start-up if `playOnStart` is set or
 * whenever Play is called.
 */
#include "game/tools/PlayRandomClip.h"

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
    // A source assigned in the scene wins over one found on the same object.
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    // Reseeds the shared generator, as the game always has: every later draw follows from it.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The millisecond part of the current second, 0 to 999, which bounds the seed drawn next.
    const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
    engine::Random::InitState(static_cast<uint32_t>(engine::Random::Range(0, ms)));
    if (playOnStart) Play();
}

void PlayRandomClip::Play() {
    engine::AudioSource* source = audioSource.Get();
    // Without a source or clips the call does nothing, which also keeps the index below from
    // addressing an empty list.
    if (!source || clips.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(clips.size()) - 1);
    source->clip = clips[index];
    source->Play();
}

}  // namespace Kestrelan::Tools
