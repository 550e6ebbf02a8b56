#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
// Used only while no engine runs (settings written before start-up).
float looseVolume = 1.0f;
}  // namespace

float AudioListener::Volume() {
    return Engine::Exists() ? Engine::Current().Audio().ListenerVolume() : looseVolume;
}

void AudioListener::SetVolume(float value) {
    if (Engine::Exists())
        Engine::Current().Audio().SetListenerVolume(value);
    else
        looseVolume = std::clamp(value, 0.f, 1.f);
}

}  // namespace engine
