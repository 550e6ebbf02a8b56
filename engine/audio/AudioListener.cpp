#include "audio/AudioListener.h"

namespace engine {

namespace {
float volume = 1.0f;
}  // namespace

float AudioListener::Volume() {
    return volume;
}

void AudioListener::SetVolume(float value) {
    volume = value;
}

}  // namespace engine
