#pragma once
// Pointer, touches and scroll wheel for the frame. The desktop front end feeds SDL events in;
// tests and the bot inject the same events, so both go through one path.
#include <vector>

#include "math/Vec3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Queries for the current frame (static, like the rest of the game-facing engine API).
    /// The primary pointer went down this frame.
    static bool GetMouseButtonDown(int button = 0);
    /// The primary pointer is held.
    static bool GetMouseButton(int button = 0);
    /// The primary pointer went up this frame.
    static bool GetMouseButtonUp(int button = 0);
    /// Pointer position in screen pixels, origin bottom-left.
    static Vec2 MousePosition();
    static int TouchCount();
    static Touch GetTouch(int index);
    /// Scroll-wheel movement this frame (positive away from the user).
    static float MouseScrollDelta();

    // Feeding, from the front end, tests or the bot; takes effect at the next frame start.
    void InjectPointerDown(Vec2 position, int button = 0);
    void InjectPointerMove(Vec2 position);
    void InjectPointerUp(Vec2 position, int button = 0);
    void InjectScroll(float delta);

    /// Latches injected events into this frame's state (frame step 1).
    void BeginFrame();

private:
    struct Event {
        enum Kind { Down, Move, Up, Scroll } kind;
        Vec2 position;
        int button;
        float scroll;
    };
    std::vector<Event> queue_;
    static constexpr int kButtons = 3;
    bool held_[kButtons] = {};
    bool down_[kButtons] = {};
    bool up_[kButtons] = {};
    Vec2 position_;
    Vec2 lastPosition_;
    float scroll_ = 0;
    bool touching_ = false;
    bool touchBegan_ = false;
    bool touchEnded_ = false;
};

}  // namespace engine
