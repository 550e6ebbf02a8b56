#pragma once
#include <string>

#include "engine/math/Vec3.h"

namespace engine {

/// A stretch of a text drawn in one colour, after its markup has been read.
struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

}  // namespace engine
