#pragma once

namespace engine {

/// The global listener: one master volume applied to every sound and music source.
///
/// There is no audio device yet, so this only holds the value; the mixer reads it when it mixes.
/// Main thread only.
class AudioListener {
public:
    /// Master volume, 1 at start; 0 is silent.
    static float Volume();
    /// Sets the master volume for every source at once.
    static void SetVolume(float volume);
};

}  // namespace engine
