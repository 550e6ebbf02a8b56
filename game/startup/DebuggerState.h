#pragma once

#include "engine/reflect/Reflect.h"

/// Whether a scene is a development or a release build.
enum class DebuggerState { InProduction = 0, Release = 1 };

template <>
struct engine::EnumNames<DebuggerState> {
    static constexpr const char* names[] = {"InProduction", "Release"};
};
