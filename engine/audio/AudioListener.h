#pragma once

namespace engine {

/// The global listener: one master volume applied to every sound and music source, kept by the
/// running engine's mixer (a fresh engine starts at 1). Main thread only.
class AudioListener {
public:
    /// Master volume, 1 at start; 0 is silent.
    static float Volume();
    /// Sets the master volume for every source at once.
    static void SetVolume(float volume);
};

}  // namespace engine
