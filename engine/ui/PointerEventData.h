#pragma once
#include "engine/math/Vec3.h"

namespace engine {

/// What a pointer handler is told about the primary pointer.
struct PointerEventData {
    /// Where the pointer is now, screen pixels, origin bottom-left.
    Vec2 position;
    /// Where it went down.
    Vec2 pressPosition;
    /// Movement since the previous frame.
    Vec2 delta;
};

}  // namespace engine
