#pragma once
// The sound output: an SDL audio device fed from the engine's mixer through SDL's queue (the
// mixer renders on the main thread each frame, so nothing is shared with the audio thread), or
// nothing at all when no device opens.
#include <string>

#include <SDL2/SDL_audio.h>

#include "engine/audio/AudioDevice.h"

namespace desktop {

/// One audio device (or none) for the whole game.
class AudioOut : public engine::AudioDevice {
public:
    AudioOut() = default;
    ~AudioOut() override;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    /// Opens the default device; false (and a silent null output) with the reason otherwise.
    bool Open(std::string& error);
    /// True when a real device plays.
    bool Live() const { return device_ != 0; }
    /// Name of the driver in use, or "null".
    std::string DriverName() const;

    /// Keeps about 60 ms queued whatever the frame rate.
    int FramesWanted(int suggested) override;
    void Write(const float* stereo, int frames) override;

private:
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

}  // namespace desktop
