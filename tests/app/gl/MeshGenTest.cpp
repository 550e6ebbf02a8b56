// The primitive meshes: outward winding that agrees with the normals, closed surfaces with the
// volume of their shape, unit normals, and the unit sizes the renderer scales from.
#include "app/gl/MeshGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using desktop::MeshData;
using engine::Vec3;

constexpr float kPi = std::numbers::pi_v<float>;

struct Shape {
    const char* name;
    MeshData mesh;
    float volume;     // of the ideal shape; the mesh's facets make it a little smaller
    float tolerance;  // relative
    bool closed;
    Vec3 halfExtent;
};

std::vector<Shape> Shapes() {
    return {
        {"box", desktop::MakeBox(), 1.f, 1e-5f, true, {0.5f, 0.5f, 0.5f}},
        {"sphere", desktop::MakeSphere(), kPi / 6, 0.02f, true, {0.5f, 0.5f, 0.5f}},
        {"cylinder", desktop::MakeCylinder(), kPi / 4, 0.01f, true, {0.5f, 0.5f, 0.5f}},
        {"capsule 2.5",
         desktop::MakeCapsule(2.5f),
         kPi / 6 + kPi / 4 * 1.5f,
         0.015f,
         true,
         {0.5f, 1.25f, 0.5f}},
        {"capsule shorter than wide",
         desktop::MakeCapsule(0.4f),
         kPi / 6,
         0.02f,
         true,
         {0.5f, 0.5f, 0.5f}},
        // Three segments make a triangular prism of rings: its widest x is sin(120 deg) / 2.
        {"coarse sphere", desktop::MakeSphere(3, 3), 0, 0, true, {0.4330127f, 0.5f, 0.5f}},
        {"plane", desktop::MakePlane(), 0, 0, false, {0.5f, 0, 0.5f}},
    };
}

TEST(MeshGenTest, TrianglesFaceOutAlongTheirNormals) {
    for (const Shape& s : Shapes()) {
        const MeshData& m = s.mesh;
        ASSERT_FALSE(m.indices.empty()) << s.name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << s.name;
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << s.name;
        int degenerate = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                 c = m.vertices[m.indices[t + 2]].position;
            Vec3 face = engine::Cross(b - a, c - a);
            if (face.Length() < 1e-7f) {
                ++degenerate;
                continue;
            }
            Vec3 n = m.vertices[m.indices[t]].normal + m.vertices[m.indices[t + 1]].normal +
                     m.vertices[m.indices[t + 2]].normal;
            EXPECT_GT(engine::Dot(face, n), 0)
                << s.name << " triangle " << t / 3 << " winds inwards";
        }
        EXPECT_EQ(degenerate, 0) << s.name;
        for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.Length(), 1.f, 1e-4f) << s.name;
    }
}

TEST(MeshGenTest, ClosedShapesEncloseTheirVolumeAndFitTheUnitSize) {
    for (const Shape& s : Shapes()) {
        const MeshData& m = s.mesh;
        // Divergence theorem: a closed, outward-wound surface encloses sum(a . (b x c)) / 6, and
        // its area-weighted normals cancel out.
        float volume = 0;
        Vec3 normalSum;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                 c = m.vertices[m.indices[t + 2]].position;
            volume += engine::Dot(a, engine::Cross(b, c)) / 6.f;
            normalSum += engine::Cross(b - a, c - a);
        }
        if (s.closed) {
            EXPECT_NEAR(normalSum.Length(), 0.f, 1e-4f) << s.name << " has a hole";
            if (s.volume > 0) {
                EXPECT_LE(volume, s.volume * 1.0001f) << s.name;
                EXPECT_NEAR(volume, s.volume, s.volume * s.tolerance) << s.name;
            } else {
                EXPECT_GT(volume, 0) << s.name;
            }
        }
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const auto& v : m.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
                  std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
                  std::max(hi.z, v.position.z)};
        }
        EXPECT_NEAR(hi.y, s.halfExtent.y, 1e-5f) << s.name;
        EXPECT_NEAR(lo.y, -s.halfExtent.y, 1e-5f) << s.name;
        EXPECT_NEAR(hi.x, s.halfExtent.x, 0.01f) << s.name;
        EXPECT_NEAR(hi.z, s.halfExtent.z, 0.01f) << s.name;
    }
}

TEST(MeshGenTest, CapsuleEndsAreHalfSpheresOfTheDiameter) {
    MeshData m = desktop::MakeCapsule(3.f);
    for (const auto& v : m.vertices) {
        float y = v.position.y;
        // Above the straight middle every point lies on the top sphere of radius 0.5.
        if (y > 1.f) {
            EXPECT_NEAR((v.position - Vec3{0, 1.f, 0}).Length(), 0.5f, 1e-5f);
        } else if (y < -1.f) {
            EXPECT_NEAR((v.position - Vec3{0, -1.f, 0}).Length(), 0.5f, 1e-5f);
        } else {
            EXPECT_NEAR(std::hypot(v.position.x, v.position.z), 0.5f, 1e-5f);
        }
    }
}

// The renderer draws capsules of every proportion from one mesh, moving its halves in the vertex
// shader by y -= sign(y) * (1 - lift): every vertex must lie in a half (|y| >= 1), and the moved
// mesh must be the capsule of that height, at every level of detail.
TEST(MeshGenTest, TheSharedCapsuleStretchesIntoEveryProportion) {
    for (const desktop::RoundDetail d : desktop::kRoundDetails) {
        const MeshData shared =
            desktop::MakeCapsule(desktop::kSharedCapsuleHeight, d.segments, d.rings);
        for (const auto& v : shared.vertices) ASSERT_GE(std::fabs(v.position.y), 1.f - 1e-6f);
        for (float height : {1.05f, 1.7f, 2.5f, 6.f}) {
            const MeshData own = desktop::MakeCapsule(height, d.segments, d.rings);
            ASSERT_EQ(own.vertices.size(), shared.vertices.size());
            ASSERT_EQ(own.indices, shared.indices);
            const float lift = (height - 1.f) * 0.5f;
            for (size_t i = 0; i < own.vertices.size(); ++i) {
                Vec3 p = shared.vertices[i].position;
                p.y -= (p.y > 0 ? 1.f : -1.f) * (1.f - lift);
                EXPECT_NEAR(p.y, own.vertices[i].position.y, 1e-5f) << height << " vertex " << i;
                EXPECT_EQ(shared.vertices[i].normal, own.vertices[i].normal);
            }
        }
    }
}

}  // namespace
