// Vector and angle helpers, and the small helpers of HelperFunctions that need no scene.
#include "game/helpers/VectorExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/helpers/HelperFunctions.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Kestrelan::Tools::HelperFunctions;
using Kestrelan::Tools::VectorExtensions;
using V = VectorExtensions;

// From2 and Scalar widen smaller results to a Vec3 with zeros, so that one table and one
// comparison loop serve every helper.
Vec3 From2(Vec2 v) {
    return {v.x, v.y, 0};
}
Vec3 Scalar(float f) {
    return {f, 0, 0};
}

TEST(VectorExtensionsTest, VectorAndAngleHelpers) {
    const Vec3 forward{0, 0, 1}, right{1, 0, 0};
    // NormalizeAngle adds or subtracts 360 once: 190 becomes -170, and 540 stops at 180.
    // ClampAngle repeats the step while the angle lies beyond 360 either way, then clamps: -725
    // goes to -365, then -5, while 1080 stops at 360 because 360 itself is not beyond the limit.
    // AngleFormOtherEuler subtracts self from other and wraps: 10 - 350 = -340 becomes 20, and 350
    // - 10 = 340 becomes -20.
    struct Case {
        const char* what;
        Vec3 got, want;
    } cases[] = {
        {"NormalizeAngle takes one step only",
         V::NormalizeAngle({190, -190, 540}),
         {-170, 170, 180}},
        {"NormalizeAngle keeps +-180", V::NormalizeAngle({180, -180, 0}), {180, -180, 0}},
        {"ClampAngle wraps by 360 first", Scalar(V::ClampAngle(-725, -90, 90)), Scalar(-5)},
        {"ClampAngle then clamps", Scalar(V::ClampAngle(100, -90, 90)), Scalar(90)},
        {"ClampAngle: a multiple of 360 stops at 360", Scalar(V::ClampAngle(1080, -1000, 1000)),
         Scalar(360)},
        {"ClampAngle: infinity clamps without hanging",
         Scalar(V::ClampAngle(std::numeric_limits<float>::infinity(), -90, 90)), Scalar(90)},
        {"Rotate turns counter-clockwise", From2(V::Rotate({1, 0}, 90)), {0, 1, 0}},
        {"Rotate by -90", From2(V::Rotate({1, 0}, -90)), {0, -1, 0}},
        {"AngleFormOtherEuler is signed and wrapped",
         V::AngleFormOtherEuler({0, 350, 10}, {0, 10, 350}),
         {0, 20, -20}},
        {"AngleFormOtherDirection forward to right",
         V::AngleFormOtherDirection(forward, right),
         {0, 90, 0}},
        {"AngleFormOtherDirection right to forward",
         V::AngleFormOtherDirection(right, forward),
         {0, -90, 0}},
        {"AngleFormOtherDirection with a zero direction",
         V::AngleFormOtherDirection(forward, {}),
         {0, 0, 0}},
        {"AngleFormOtherDirection with up",
         V::AngleFormOtherDirection(forward, right, {0, 1, 0}),
         {0, 90, 0}},
        {"WithX / ReplaceYOnly / WithZ",
         V::WithZ(V::ReplaceYOnly(V::WithX({1, 2, 3}, 7), 8), 9),
         {7, 8, 9}},
        {"PlusY and TimesZ", V::TimesZ(V::PlusY({1, 2, 3}, 1), 2), {1, 3, 6}},
        {"two-component With and Times", From2(V::TimesX(V::WithY({1, 2}, 5), 3)), {3, 5, 0}},
        {"Difference is other minus self", V::Difference({1, 2, 3}, {4, 4, 4}), {3, 2, 1}},
        {"To2 drops z", From2(V::To2({1, 2, 3})), {1, 2, 0}},
    };
    // The tolerance absorbs rounding from the trigonometry; the message names the row, as the loop
    // hides which case failed.
    for (const auto& c : cases) {
        EXPECT_NEAR(c.got.x, c.want.x, 1e-3f) << c.what;
        EXPECT_NEAR(c.got.y, c.want.y, 1e-3f) << c.what;
        EXPECT_NEAR(c.got.z, c.want.z, 1e-3f) << c.what;
    }
    EXPECT_EQ(V::ToStringColor(true), "<color=green>YES</color>");
    EXPECT_EQ(V::ToStringColor(false), "<color=red>NO</color>");
}

// Only the low five bits of the layer count, so layers outside 0 to 31 wrap round instead of
// shifting by an invalid amount: 40 and -24 both land on bit 8, and 32 lands on bit 0.
TEST(HelperFunctionsValueTest, ContainsMaskTakesTheLayerModulo32) {
    const uint32_t mask = (1u << 0) | (1u << 8);
    struct Case {
        int layer;
        bool set;
    } cases[] = {{8, true},  {0, true},   {40, true}, {32, true},
                 {7, false}, {31, false}, {-24, true}};
    for (auto c : cases) EXPECT_EQ(HelperFunctions::ContainsMask(mask, c.layer), c.set) << c.layer;
    // Only alpha changes; the colour channels stay as they were.
    EXPECT_EQ(HelperFunctions::WithAlpha(engine::Color::Red(), 0.25f),
              (engine::Color{1, 0, 0, 0.25f}));
}

}  // namespace
