#pragma once
#include <cstdint>

#include "engine/reflect/EnumNames.h"

namespace engine {

/// How a looping tween starts each new pass.
enum class LoopType : uint8_t {
    /// Jump back to the start value and play again.
    Restart,
    /// Play forwards, then backwards, alternately.
    Yoyo,
    /// Each pass starts where the last one ended and adds the same change again. Value tweens
    /// of float, Vec3 and Color only; rotations and sequences treat it as Restart.
    Incremental,
};

}  // namespace engine

/// Lets authored fields of type LoopType read and write names.
template <>
struct engine::EnumNames<engine::LoopType> {
    static constexpr const char* names[] = {"Restart", "Yoyo", "Incremental"};
};
