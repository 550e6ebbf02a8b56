#pragma once
#include "engine/reflect/Reflect.h"

namespace engine {

/// The way a slider's value grows across its rectangle.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

}  // namespace engine

template <>
struct engine::EnumNames<engine::SliderDirection> {
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop",
                                            "TopToBottom"};
};
