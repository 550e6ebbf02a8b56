/*
 * Keeps a line's points and gives them out in world space, with a width along the line. Indices
 * are checked before use, so a bad one reads as zero or writes nothing. Callers can pass their own
 * buffer to WorldPositions, which refills it on each call.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace engine {

REGISTER_COMPONENT(LineRenderer);

void LineRenderer::Reflect(Reflector<LineRenderer>& r) {
    r.Field("positions", &LineRenderer::positions);
    r.Field("startWidth", &LineRenderer::startWidth);
    r.Field("endWidth", &LineRenderer::endWidth);
    r.Field("color", &LineRenderer::color);
    r.Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::SetPositionCount(int count) {
    positions.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index >= 0 && index < PositionCount()) positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions[static_cast<size_t>(index)] : Vec3{};
}

float LineRenderer::WidthAt(float t) const {
    t = std::clamp(t, 0.f, 1.f);
    // Widths from 0.1 to 0.3 give 0.15 at a `t` of 0.25.
    return startWidth + (endWidth - startWidth) * t;
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    std::vector<Vec3> out;
    WorldPositions(out);
    return out;
}

void LineRenderer::WorldPositions(std::vector<Vec3>& out) const {
    // Emptied before the points are read, so `out` must not be this object's own `positions`.
    out.clear();
    if (useWorldSpace) {
        out.assign(positions.begin(), positions.end());
        return;
    }
    const Transform& t = GetTransform();
    for (const Vec3& p : positions) out.push_back(t.TransformPoint(p));
}

}  // namespace engine
