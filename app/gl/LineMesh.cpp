/*
 * Turns a polyline into a triangle strip's worth of separate triangles that face the eye.
 * AppendRibbon drops repeated points, measures the length along the line, offsets each point to
 * both sides at right angles to the line and the view, then joins neighbouring pairs; BuildRibbon
 * wraps it for callers who want a new vector.
 */
#include "app/gl/LineMesh.h"

#include <cmath>

namespace desktop {

using engine::Vec3;

std::vector<Vec3> BuildRibbon(std::span<const Vec3> points, float startWidth, float endWidth,
                              Vec3 eye) {
    std::vector<Vec3> out;
    AppendRibbon(points, startWidth, endWidth, eye, out);
    return out;
}

void AppendRibbon(std::span<const Vec3> points, float startWidth, float endWidth, Vec3 eye,
                  std::vector<Vec3>& out) {
    // Scratch kept between calls: the renderer builds ribbons every frame.
    static thread_local std::vector<Vec3> p, left, right;
    // One set of scratch per thread, so threads can build ribbons at the same time.
    static thread_local std::vector<float> along;
    // Repeated points would have no direction; drop them first.
    p.clear();
    // The limit is on squared length, so points within 1e-6 of the last kept one are dropped.
    // Comparing with the kept point lets a run of tiny steps add up until it counts.
    for (const Vec3& v : points)
        if (p.empty() || (v - p.back()).SqrLength() > 1e-12f) p.push_back(v);
    if (p.size() < 2) return;

    along.assign(p.size(), 0.f);
    for (size_t i = 1; i < p.size(); ++i) along[i] = along[i - 1] + (p[i] - p[i - 1]).Length();
    const float total = along.back();

    left.resize(p.size());
    right.resize(p.size());
    Vec3 lastSide{1, 0, 0};
    for (size_t i = 0; i < p.size(); ++i) {
        // Inner points take the direction from the previous to the next point, which smooths
        // corners; the ends use their only segment.
        Vec3 tangent = (p[std::min(i + 1, p.size() - 1)] - p[i == 0 ? 0 : i - 1]).Normalized();
        Vec3 side = engine::Cross(tangent, (eye - p[i]).Normalized()).Normalized();
        // Looking straight down the line: keep the previous side rather than none.
        if (side.SqrLength() < 0.5f) side = lastSide;
        lastSide = side;
        // Width follows distance, not index: for points at 0, 1 and 4 with widths 2 to 1, the
        // middle one has t = 0.25 and width 1.75.
        float t = total > 0 ? along[i] / total : 0.f;
        float half = 0.5f * (startWidth + (endWidth - startWidth) * t);
        left[i] = p[i] - side * half;
        right[i] = p[i] + side * half;
    }
    // Each segment adds six vertices, and neighbours share the same left and right pair, so bends
    // leave no gap.
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        out.insert(out.end(), {left[i], right[i], right[i + 1]});
        out.insert(out.end(), {left[i], right[i + 1], left[i + 1]});
    }
}

}  // namespace desktop
