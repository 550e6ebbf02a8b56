#pragma once
// Where the mixer's output goes: a sound card (the desktop front end), a capture buffer (tests),
// or nowhere (the null device: the mixer still renders, the samples are dropped).
#include <vector>

namespace engine {

/// Receives interleaved stereo float frames from the mixer, on the main thread.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Frames to render now; `suggested` is what the frame's real time is worth. A device with
    /// its own clock answers with what keeps its queue filled.
    virtual int FramesWanted(int suggested) { return suggested; }
    /// `frames` stereo frames (left, right, left, ...), valid during this call only.
    virtual void Write(const float* stereo, int frames) = 0;
};

/// Keeps everything written, for tests to listen to.
class CaptureAudioDevice : public AudioDevice {
public:
    void Write(const float* stereo, int frames) override {
        samples.insert(samples.end(), stereo, stereo + 2 * frames);
    }
    /// Interleaved stereo frames since the start (or the last clear).
    std::vector<float> samples;
    int Frames() const { return static_cast<int>(samples.size() / 2); }
};

}  // namespace engine
