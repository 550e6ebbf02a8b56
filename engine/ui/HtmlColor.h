#pragma once
#include <optional>
#include <string_view>

#include "engine/math/Vec3.h"

namespace engine {

/// Reads a colour of the text markup: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", or a name
/// (red, green, blue, white, black, yellow, orange, purple, grey, ... as in web pages; case is
/// ignored). Nothing for anything else.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace engine
