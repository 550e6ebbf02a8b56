#pragma once
// Pointer, touches, scroll wheel and typed text for the frame. The desktop front end feeds SDL
// events in; tests and the bot inject the same events, so both go through one path.
//
// The primary pointer is the mouse's button 0 on a desktop and the first finger on a phone: the
// mouse button is finger 0, and a finger that goes down while no pointer is held becomes the
// primary pointer until it lifts. GetMouseButton*(0) and MousePosition() report the primary
// pointer; the touch list reports every finger, the mouse's included.
//
// Injected events take effect at the next frame start, in order. Each frame takes at most one
// press and one release per finger or button: a release queued right behind its press (a tap
// inside one frame) waits for the next frame, and so does everything queued after it, so no
// phase is ever lost.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputModule.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchPhase.h"
#include "engine/math/Vec3.h"

namespace engine {

class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Queries for the current frame (static, like the rest of the game-facing engine API).
    /// The button went down this frame (0: the primary pointer, 1: right, 2: middle).
    static bool GetMouseButtonDown(int button = 0);
    /// The button is held.
    static bool GetMouseButton(int button = 0);
    /// The button went up this frame.
    static bool GetMouseButtonUp(int button = 0);
    /// Primary pointer position in screen pixels, origin bottom-left (the last one when up).
    static Vec2 MousePosition();
    /// Fingers of this frame, the ones that ended in it included.
    static int TouchCount();
    /// Finger `index` in the order they went down; fingerId -1 when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    /// Scroll-wheel notches this frame (positive away from the user).
    static float MouseScrollDelta();
    /// A named input axis: "Mouse ScrollWheel" is the frame's notches times kScrollAxisPerNotch;
    /// unknown names read 0.
    static float GetAxis(std::string_view name);
    /// Text typed this frame, UTF-8; '\b' is a backspace and '\n' the return key.
    static const std::string& InputString();

    /// Axis units per scroll-wheel notch.
    static constexpr float kScrollAxisPerNotch = 0.1f;
    /// The finger the mouse's button 0 stands for.
    static constexpr int kMouseFinger = 0;

    // Feeding, from the front end, tests or the bot.
    void InjectPointerDown(Vec2 position, int button = 0);
    /// Moves the mouse: finger 0 when it is down, otherwise only the hover position.
    void InjectPointerMove(Vec2 position);
    void InjectPointerUp(Vec2 position, int button = 0);
    void InjectScroll(float notches);
    /// A finger event; Stationary only updates the position. Began on a finger that is down
    /// is a move; Moved or Ended on a finger that is up is ignored.
    void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
    void InjectText(std::string_view utf8);

    /// Latches injected events into this frame's state, then runs the modules (frame step 1).
    void BeginFrame();

    /// Builds a module for every Input made from now on (called from static initialisers).
    using ModuleFactory = std::unique_ptr<InputModule> (*)();
    static bool RegisterModule(ModuleFactory factory);
    /// This input's module of type T, or null.
    template <class T>
    T* FindModule() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

private:
    struct Event {
        enum Kind { Finger, MouseMove, Button, Scroll, Text } kind;
        int id = 0;  // finger id or button
        TouchPhase phase = TouchPhase::Began;
        bool down = false;  // Button
        Vec2 position;
        float scroll = 0;
        std::string text;
    };
    struct Finger {
        Touch touch;
        Vec2 frameStart;
        bool changedThisFrame = false;  // began or ended in this frame
    };
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const Event& e);
    bool ApplyFinger(int id, TouchPhase phase, Vec2 position);
    Finger* FindFinger(int id);

    std::vector<Event> queue_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::optional<int> primary_;
    bool primaryDown_ = false;
    bool primaryUp_ = false;
    static constexpr int kButtons = 3;
    // Buttons 1 and 2; button 0 is the primary pointer.
    bool held_[kButtons] = {};
    bool down_[kButtons] = {};
    bool up_[kButtons] = {};
    bool buttonChanged_[kButtons] = {};
    Vec2 position_;
    float scroll_ = 0;
    std::string text_;
    std::vector<std::unique_ptr<InputModule>> modules_;
};

}  // namespace engine
