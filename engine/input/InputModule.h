#pragma once

namespace engine {

/// A consumer of each frame's input that must run before any component sees the frame (the
/// user interface's pointer handling). Each Input builds its own modules from the registered
/// factories, so module state lives and dies with its engine.
class InputModule {
public:
    virtual ~InputModule() = default;
    /// Runs once per frame, right after the frame's input has been latched.
    virtual void Process() = 0;
};

}  // namespace engine
