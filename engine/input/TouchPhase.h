#pragma once

namespace engine {

/// What a finger did in the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

}  // namespace engine
