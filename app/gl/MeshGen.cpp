#include "app/gl/MeshGen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace desktop {

using engine::Vec3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void Quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A sphere of radius 0.5 split at the equator; the upper half is lifted by `lift` and the lower
// half lowered by it, which gives a capsule (lift 0 is the sphere itself). An even ring count
// puts a ring of vertices on the equator, duplicated so the two halves can part.
MeshData RoundShape(float lift, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings + (rings & 1), 2);
    MeshData m;
    const int half = rings / 2;
    // Rows from the top pole down; the equator row appears twice (upper and lower copy).
    std::vector<std::pair<float, float>> rows;  // (polar angle, vertical offset)
    for (int r = 0; r <= half; ++r) rows.push_back({kPi * r / rings, lift});
    for (int r = half; r <= rings; ++r) rows.push_back({kPi * r / rings, -lift});
    const int columns = segments + 1;
    for (auto [theta, dy] : rows) {
        float y = std::cos(theta), s = std::sin(theta);
        for (int c = 0; c <= segments; ++c) {
            float phi = 2.f * kPi * c / segments;
            Vec3 n{s * std::sin(phi), y, s * std::cos(phi)};
            m.vertices.push_back({n * 0.5f + Vec3{0, dy, 0}, n});
        }
    }
    const int rowCount = static_cast<int>(rows.size());
    for (int r = 0; r + 1 < rowCount; ++r) {
        if (r == half && lift == 0) continue;  // the two equator copies coincide: no band
        for (int c = 0; c < segments; ++c) {
            auto at = [&](int row, int col) { return static_cast<uint32_t>(row * columns + col); };
            uint32_t a = at(r, c), b = at(r, c + 1), cc = at(r + 1, c + 1), d = at(r + 1, c);
            // Seen from outside, going round +phi then down is counter-clockwise about the
            // outward normal; drop the degenerate triangle at each pole.
            if (r == 0) {
                m.indices.insert(m.indices.end(), {a, d, cc});
            } else if (r + 1 == rowCount - 1) {
                m.indices.insert(m.indices.end(), {a, d, b});
            } else {
                Quad(m, a, d, cc, b);
            }
        }
    }
    return m;
}

}  // namespace

MeshData MakeBox() {
    MeshData m;
    // Each face: its normal and two edge directions u, v with cross(u, v) = normal.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& f : faces) {
        Vec3 n = f[0], u = f[1] * 0.5f, v = f[2] * 0.5f, c = n * 0.5f;
        auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({c - u - v, n});
        m.vertices.push_back({c + u - v, n});
        m.vertices.push_back({c + u + v, n});
        m.vertices.push_back({c - u + v, n});
        Quad(m, base, base + 1, base + 2, base + 3);
    }
    return m;
}

MeshData MakeSphere(int segments, int rings) {
    return RoundShape(0, segments, rings);
}

MeshData MakeCapsule(float height, int segments, int rings) {
    return RoundShape(std::max(0.f, (height - 1.f) * 0.5f), segments, rings);
}

MeshData MakeCylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    auto ring = [&](float y, bool side, Vec3 capNormal) {
        for (int c = 0; c <= segments; ++c) {
            float phi = 2.f * kPi * c / segments;
            Vec3 out{std::sin(phi), 0, std::cos(phi)};
            m.vertices.push_back({out * 0.5f + Vec3{0, y, 0}, side ? out : capNormal});
        }
    };
    const uint32_t columns = segments + 1;
    // Side: two rings with outward normals.
    ring(0.5f, true, {});
    ring(-0.5f, true, {});
    for (uint32_t c = 0; c < static_cast<uint32_t>(segments); ++c)
        Quad(m, c, columns + c, columns + c + 1, c + 1);
    // Caps: a centre vertex and a ring each, with flat normals.
    for (int s = 0; s < 2; ++s) {
        float y = s == 0 ? 0.5f : -0.5f;
        Vec3 n{0, y * 2, 0};
        auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, n});
        ring(y, false, n);
        for (uint32_t c = 0; c < static_cast<uint32_t>(segments); ++c) {
            uint32_t a = centre + 1 + c, b = centre + 2 + c;
            if (s == 0)
                m.indices.insert(m.indices.end(), {centre, a, b});
            else
                m.indices.insert(m.indices.end(), {centre, b, a});
        }
    }
    return m;
}

MeshData MakePlane() {
    MeshData m;
    const Vec3 n{0, 1, 0};
    m.vertices = {
        {{-0.5f, 0, -0.5f}, n}, {{-0.5f, 0, 0.5f}, n}, {{0.5f, 0, 0.5f}, n}, {{0.5f, 0, -0.5f}, n}};
    Quad(m, 0, 1, 2, 3);
    return m;
}

}  // namespace desktop
