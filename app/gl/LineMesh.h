#pragma once
// Ribbons for line renderers: a flat strip along the points that always turns its face to the
// eye, so a line reads the same from every side.
#include <span>
#include <vector>

#include "engine/math/Vec3.h"

namespace desktop {

/// Triangles (three vertices each) of a ribbon through `points`, its width running from
/// `startWidth` to `endWidth` along the line's length, facing `eye`. Fewer than two distinct
/// points give nothing.
std::vector<engine::Vec3> BuildRibbon(std::span<const engine::Vec3> points, float startWidth,
                                      float endWidth, engine::Vec3 eye);
/// The same triangles appended to `out`; no allocation once `out` and the scratch have grown.
void AppendRibbon(std::span<const engine::Vec3> points, float startWidth, float endWidth,
                  engine::Vec3 eye, std::vector<engine::Vec3>& out);

}  // namespace desktop
