#pragma once
#include <cstdint>

#include "engine/tween/TweenControls.h"

namespace engine {

/// Handle to a tween made by the Tweens facade. Copy it freely and keep it as long as you like:
/// once the tween completes or is killed the handle reads as inactive and every call is a no-op.
class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    explicit Tween(uint64_t id) : TweenControls(id) {}
};

}  // namespace engine
