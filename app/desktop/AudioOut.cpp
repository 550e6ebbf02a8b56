#include "desktop/AudioOut.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace desktop {

AudioOut::~AudioOut() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOut::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio driver: ") + SDL_GetError();
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOut::Mix;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::string AudioOut::DriverName() const {
    const char* name = device_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "null";
}

void AudioOut::Update(float listenerVolume) {
    volume_.store(std::clamp(listenerVolume, 0.f, 1.f));
}

void AudioOut::Mix(void* self, Uint8* stream, int bytes) {
    // Runs on SDL's audio thread: it may read only the atomic volume.
    auto* out = static_cast<AudioOut*>(self);
    const float volume = out->volume_.load();
    auto* samples = reinterpret_cast<float*>(stream);
    const int count = bytes / static_cast<int>(sizeof(float));
    // No engine sound is mixed yet: the sum of sources is silence, scaled like any mix would be.
    for (int i = 0; i < count; ++i) samples[i] = 0.f * volume;
}

}  // namespace desktop
