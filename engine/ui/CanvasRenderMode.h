#pragma once
#include "engine/reflect/Reflect.h"

namespace engine {

/// Where a canvas lives: over the screen, scaled from its reference resolution, or as a flat
/// panel in the scene placed by its own transform (health bars over characters).
enum class CanvasRenderMode { ScreenSpace, WorldSpace };

}  // namespace engine

template <>
struct engine::EnumNames<engine::CanvasRenderMode> {
    static constexpr const char* names[] = {"ScreenSpace", "WorldSpace"};
};
