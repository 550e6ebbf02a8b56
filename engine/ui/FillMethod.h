#pragma once
#include "engine/reflect/Reflect.h"

namespace engine {

/// How a picture shows only part of itself: not at all (None), from the left edge
/// (Horizontal), from the bottom edge (Vertical), or swept clockwise from twelve o'clock
/// around its centre (Radial).
enum class FillMethod { None, Horizontal, Vertical, Radial };

}  // namespace engine

template <>
struct engine::EnumNames<engine::FillMethod> {
    static constexpr const char* names[] = {"None", "Horizontal", "Vertical", "Radial"};
};
