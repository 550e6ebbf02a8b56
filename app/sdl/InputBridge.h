#pragma once
// SDL's mouse, wheel, finger and text events into the engine's input, in the engine's screen
// pixels (origin bottom-left). The mouse's left button is the primary pointer; fingers arrive
// as touches of their own (the mouse events SDL makes up from them are dropped, so a tap is never
// counted twice).
#include <SDL2/SDL_events.h>

#include <map>

#include "engine/math/Vec3.h"

namespace engine {
class Input;
}

namespace desktop {

class Window;

/// Turns SDL events into the engine's input for one window.
class InputBridge {
public:
    explicit InputBridge(const Window& window) : window_(window) {}

    /// Feeds one event to `input`; returns true when the event was an input event.
    bool Feed(const SDL_Event& e, engine::Input& input);

private:
    engine::Vec2 FromWindow(int x, int y) const;
    engine::Vec2 FromTouch(float x, float y) const;
    int FingerId(SDL_FingerID id, bool began);

    const Window& window_;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace desktop
