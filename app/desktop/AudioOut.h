#pragma once
// The sound output: an SDL audio device whose mixer plays the engine's sounds at the listener's
// volume (silence until there are sounds to mix), or nothing at all when no device opens.
#include <atomic>
#include <string>

#include <SDL2/SDL_audio.h>

namespace desktop {

/// One audio device (or none) for the whole game.
class AudioOut {
public:
    AudioOut() = default;
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    /// Opens the default device; false (and a silent null output) with the reason otherwise.
    bool Open(std::string& error);
    /// True when a real device plays.
    bool Live() const { return device_ != 0; }
    /// Name of the driver in use, or "null".
    std::string DriverName() const;
    /// Hands the mixer the listener's volume; call once a frame on the main thread.
    void Update(float listenerVolume);

private:
    static void Mix(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    std::atomic<float> volume_{1.f};
};

}  // namespace desktop
