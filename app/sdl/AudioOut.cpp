/*
 * Plays stereo float sound by pushing it into SDL's queue. The caller asks FramesWanted how much
 * is missing, renders that much and hands it to Write, so the queue is topped up towards a fixed
 * length. Without a device the same calls still work, and the sound is dropped.
 */
#include "app/sdl/AudioOut.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/audio/AudioMixer.h"

namespace desktop {

namespace {
constexpr int kFrameBytes = 2 * static_cast<int>(sizeof(float));
// Enough queued sound to ride out a slow frame, little enough that a hit sounds with its impact.
constexpr int kTargetFrames = engine::AudioMixer::kSampleRate * 6 / 100;
}  // namespace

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
    want.freq = engine::AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = nullptr;  // queued from the main thread
    // SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    // SDL opens devices paused; nothing would play without this.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::string AudioOut::DriverName() const {
    const char* name = device_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "null";
}

int AudioOut::FramesWanted(int suggested) {
    // With no queue to measure, the suggested amount is taken, so the caller's rendering goes on.
    if (!device_) return suggested;
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_)) / kFrameBytes;
    // A queue already past the target gives 0, not a negative count.
    return std::clamp(kTargetFrames - queued, 0, kTargetFrames);
}

void AudioOut::Write(const float* stereo, int frames) {
    if (device_) SDL_QueueAudio(device_, stereo, static_cast<Uint32>(frames * kFrameBytes));
}

}  // namespace desktop
