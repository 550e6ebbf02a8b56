#pragma once

#include "engine/reflect/EnumNames.h"

namespace engine::physics {

/// How an added force is interpreted.
enum class ForceMode {
    /// Newtons, acting over the next step: dv = F/m * h.
    Force,
    /// Newton-seconds, applied at once: dv = J/m.
    Impulse,
    /// Metres per second, applied at once and independent of mass: dv = v.
    VelocityChange,
    /// Metres per second squared over the next step, independent of mass: dv = a * h.
    Acceleration,
};

}  // namespace engine::physics

// Authored fields may name a force mode instead of giving its number.
template <>
struct engine::EnumNames<engine::physics::ForceMode> {
    static constexpr const char* names[] = {"Force", "Impulse", "VelocityChange", "Acceleration"};
};
