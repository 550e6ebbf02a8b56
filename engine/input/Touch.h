#pragma once
#include "engine/input/TouchPhase.h"
#include "engine/math/Vec3.h"

namespace engine {

/// One finger on the screen in the current frame.
struct Touch {
    /// Stays the same from the finger's Began to its Ended; -1 for "no such touch".
    int fingerId = -1;
    /// Screen pixels, origin bottom-left.
    Vec2 position;
    /// Movement since the previous frame (zero in the frame it began).
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace engine
