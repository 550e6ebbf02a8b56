// Placing primitives and line ribbons: renderer offsets and sizes under the object's transform,
// capsules that keep round ends, and ribbons that face the eye.
#include "app/gl/LineMesh.h"
#include "app/gl/SceneDraws.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::PrimitiveMesh;
using engine::Quat;
using engine::Vec3;

void ExpectNear(Vec3 a, Vec3 b, const char* what, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(SceneDrawsTest, OffsetAndSizeSitInsideTheObjectsTransform) {
    Vec3 pos{1, 2, 3}, scale{2, 2, 2};
    Quat rot = Quat::Euler(0, 90, 0);
    auto p = desktop::PlacePrimitive(pos, rot, scale, PrimitiveMesh::Box, {1, 2, 3}, {0, 0, 1},
                                     Quat::Identity());
    // The local offset is turned and scaled with the object; the box corner also by its size.
    ExpectNear(p.model.TransformPoint({}), pos + rot * Vec3{0, 0, 2}, "centre");
    ExpectNear(p.model.TransformPoint({0.5f, 0.5f, 0.5f}), pos + rot * Vec3{1, 2, 5}, "corner");
}

TEST(SceneDrawsTest, CapsulesStretchByProportionNotByScale) {
    struct Case {
        const char* what;
        Vec3 size;
        float height;  // in diameters
        float topY;    // of the unit mesh's top after placement
    } cases[] = {
        {"a long limb", {0.1f, 0.3f, 0.1f}, 3.f, 0.15f},
        {"a ball-like head", {0.22f, 0.24f, 0.22f}, 0.24f / 0.22f, 0.12f},
        {"shorter than wide", {0.4f, 0.2f, 0.4f}, 0.5f, 0.2f},
    };
    for (const Case& c : cases) {
        auto p = desktop::PlacePrimitive({}, Quat::Identity(), Vec3::One(), PrimitiveMesh::Capsule,
                                         c.size, {}, {});
        EXPECT_NEAR(p.capsuleHeight, c.height, 1e-5f) << c.what;
        // The mesh is scaled evenly by the diameter: its top (half its height in diameters, at
        // least a sphere's) lands at half the authored height.
        float meshTop = std::max(p.capsuleHeight, 1.f) * 0.5f;
        EXPECT_NEAR(p.model.TransformPoint({0, meshTop, 0}).y, c.topY, 1e-5f) << c.what;
        EXPECT_NEAR(p.model.TransformPoint({0.5f, 0, 0}).x, c.size.x * 0.5f, 1e-5f) << c.what;
    }
    // A feet part lying along +Z: the local rotation turns the capsule before its placement.
    auto foot =
        desktop::PlacePrimitive({0, 1, 0}, Quat::Identity(), Vec3::One(), PrimitiveMesh::Capsule,
                                {0.06f, 0.26f, 0.06f}, {0, -0.19f, 0.04f}, Quat::Euler(90, 0, 0));
    float top = foot.capsuleHeight * 0.5f;
    ExpectNear(foot.model.TransformPoint({0, top, 0}), {0, 1 - 0.19f, 0.04f + 0.13f}, "toe end");
}

TEST(SceneDrawsTest, RibbonsFaceTheEyeWithTheirWidths) {
    Vec3 eye{0, 0, -10};
    std::vector<Vec3> points{{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    std::vector<Vec3> tri = desktop::BuildRibbon(points, 0.2f, 0.6f, eye);
    ASSERT_EQ(tri.size(), 12u);  // two triangles per segment
    for (size_t i = 0; i < tri.size(); i += 3) {
        Vec3 n = engine::Cross(tri[i + 1] - tri[i], tri[i + 2] - tri[i]).Normalized();
        EXPECT_NEAR(std::fabs(n.z), 1.f, 1e-4f) << "triangle " << i / 3 << " faces the eye";
    }
    // Width at the start, the middle and the end of the line.
    auto spanAt = [&](float x) {
        float lo = 1e9f, hi = -1e9f;
        for (Vec3 v : tri)
            if (std::fabs(v.x - x) < 1e-5f) lo = std::min(lo, v.y), hi = std::max(hi, v.y);
        return hi - lo;
    };
    EXPECT_NEAR(spanAt(-1), 0.2f, 1e-5f);
    EXPECT_NEAR(spanAt(0), 0.4f, 1e-5f);
    EXPECT_NEAR(spanAt(1), 0.6f, 1e-5f);
}

TEST(SceneDrawsTest, RibbonsSkipLinesWithoutLength) {
    Vec3 eye{0, 0, -10};
    EXPECT_TRUE(desktop::BuildRibbon(std::vector<Vec3>{}, 1, 1, eye).empty());
    EXPECT_TRUE(desktop::BuildRibbon(std::vector<Vec3>{{1, 1, 1}}, 1, 1, eye).empty());
    EXPECT_TRUE(desktop::BuildRibbon(std::vector<Vec3>{{1, 1, 1}, {1, 1, 1}}, 1, 1, eye).empty());
    // Repeated points inside a line are dropped, not drawn as a twisted strip.
    EXPECT_EQ(
        desktop::BuildRibbon(std::vector<Vec3>{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 1, 1, eye).size(),
        6u);
    // A line pointing straight at the eye still has a width.
    auto at = desktop::BuildRibbon(std::vector<Vec3>{{0, 0, 0}, {0, 0, -5}}, 1, 1, eye);
    ASSERT_EQ(at.size(), 6u);
    EXPECT_GT((at[1] - at[0]).Length(), 0.5f);
}

}  // namespace

namespace {

// A limb as the ragdoll prefab has it: an upright capsule of `diameter` and `height` at `centre`.
desktop::DrawItem Limb(Vec3 centre, float diameter, float height, engine::Color color,
                       Quat rot = Quat::Identity()) {
    auto p = desktop::PlacePrimitive(centre, rot, {1, 1, 1}, PrimitiveMesh::Capsule,
                                     {diameter, height, diameter}, {}, Quat::Identity());
    desktop::DrawItem item;
    item.mesh = PrimitiveMesh::Capsule;
    item.capsuleHeight = p.capsuleHeight;
    item.model = p.model;
    item.color = color;
    return item;
}

}  // namespace

TEST(SceneDrawsTest, JointFillersSitWhereTwoLimbsMeetInTheThinnerOnesColour) {
    const engine::Color thigh{0.1f, 0.1f, 0.4f, 1}, shin{0.2f, 0.2f, 0.5f, 1};
    // Thigh above shin, a knee between them (their caps' centres 0.14 m apart).
    std::vector<desktop::DrawItem> legs = {Limb({0, 0.63f, 0}, 0.14f, 0.42f, thigh),
                                           Limb({0, 0.21f, 0}, 0.12f, 0.42f, shin)};
    std::vector<desktop::DrawItem> out;
    desktop::AppendJointFillers(legs.data(), legs.size(), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].mesh, PrimitiveMesh::Sphere);
    // Halfway between the thigh's lower cap (0.49 m) and the shin's upper one (0.36 m).
    ExpectNear(out[0].model.TransformPoint({}), {0, 0.425f, 0}, "at the knee");
    const auto& m = out[0].model;
    EXPECT_NEAR((Vec3{m.At(0, 0), m.At(1, 0), m.At(2, 0)}).Length(), 0.12f * 0.96f, 1e-4f)
        << "as wide as the shin, a little less";
    EXPECT_NEAR(std::fabs(m.At(1, 1)), 0.12f * 0.96f, 1e-4f)
        << "its poles along the leg, hidden in the thigh and the shin";
    EXPECT_EQ(out[0].color.b, shin.b);

    // Apart, crossed at their middles, or a box: no joint.
    struct Case {
        const char* what;
        std::vector<desktop::DrawItem> parts;
    } none[] = {
        {"a metre apart",
         {Limb({0, 2, 0}, 0.14f, 0.42f, thigh), Limb({0, 0.2f, 0}, 0.12f, 0.42f, shin)}},
        {"lying across each other",
         {Limb({0, 0.5f, 0}, 0.14f, 0.42f, thigh),
          Limb({0, 0.5f, 0}, 0.12f, 0.42f, shin, Quat::Euler(0, 0, 90))}},
    };
    for (const Case& c : none) {
        out.clear();
        desktop::AppendJointFillers(c.parts.data(), c.parts.size(), out);
        EXPECT_TRUE(out.empty()) << c.what;
    }
    desktop::DrawItem box = legs[1];
    box.mesh = PrimitiveMesh::Box;
    std::vector<desktop::DrawItem> withBox = {legs[0], box};
    out.clear();
    desktop::AppendJointFillers(withBox.data(), withBox.size(), out);
    EXPECT_TRUE(out.empty()) << "only round parts are joined";
}

TEST(SceneDrawsTest, ContactShadowsFadeAsTheBodyRises) {
    EXPECT_FLOAT_EQ(desktop::ContactShadowStrength(0), 1);
    EXPECT_FLOAT_EQ(desktop::ContactShadowStrength(-0.1f), 1) << "sunk a little into the floor";
    EXPECT_FLOAT_EQ(desktop::ContactShadowStrength(0.75f), 0.25f);
    EXPECT_FLOAT_EQ(desktop::ContactShadowStrength(1.5f), 0);
    EXPECT_FLOAT_EQ(desktop::ContactShadowStrength(9), 0);
    EXPECT_FLOAT_EQ(desktop::ContactShadowStrength(NAN), 0);
    EXPECT_FLOAT_EQ(desktop::ContactShadowStrength(0.5f, 0), 0);
}
