/*
 * Checks a chooser that starts from the device pixel ratio and then adjusts the render scale to
 * measured frame times. Times are in milliseconds and are judged in windows of kWindow frames, so
 * the tests feed whole windows and read the scale between them. Slow windows lower the scale, and
 * a run of fast ones raises it.
 */
#include "engine/render/RenderScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::RenderScaleChooser;

namespace {

// Feeds `windows` whole decision windows of `ms` frames; the scale after each.
std::vector<float> Feed(RenderScaleChooser& c, double ms, int windows) {
    std::vector<float> scales;
    for (int w = 0; w < windows; ++w) {
        for (int f = 0; f < RenderScaleChooser::kWindow; ++f) c.Observe(ms);
        scales.push_back(c.Scale());
    }
    return scales;
}

}  // namespace

TEST(RenderScale, StartsFromTheDevicePixelRatio) {
    struct Case {
        float dpr, scale;
    } cases[] = {{1, 1},     {2, 0.75f}, {3, 0.5f}, {4, 0.4f},
                 {6, 0.35f}, {0, 1},     {-2, 1},   {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RenderScaleChooser(c.dpr).Scale(), c.scale) << "dpr " << c.dpr;
}

TEST(RenderScale, SlowFramesLowerItDownToTheFloor) {
    RenderScaleChooser c(2);
    const std::vector<float> scales = Feed(c, 50, 12);
    // Equal neighbours are allowed because the scale stays put once it reaches the floor of 0.35.
    for (size_t i = 1; i < scales.size(); ++i) EXPECT_LE(scales[i], scales[i - 1]);
    EXPECT_LT(scales[0], 0.75f);
    EXPECT_FLOAT_EQ(scales.back(), 0.35f);
}

TEST(RenderScale, FastFramesRaiseItOnlyAfterARunAndNeverBackToASlowScale) {
    RenderScaleChooser c(2);  // 0.75
    Feed(c, 12, 3);
    EXPECT_FLOAT_EQ(c.Scale(), 0.75f) << "three fast windows are not yet a run";
    // The fourth fast window completes the run and lifts 0.75 by 0.1.
    Feed(c, 12, 1);
    EXPECT_FLOAT_EQ(c.Scale(), 0.85f);
    Feed(c, 12, 8);
    EXPECT_FLOAT_EQ(c.Scale(), 1.f) << "capped at full resolution";
    Feed(c, 45, 1);  // 1.0 was too slow
    const float lowered = c.Scale();
    EXPECT_LT(lowered, 1.f);
    // Forty windows hold ten runs of four, yet 1.0 has proved too slow and must not come back.
    Feed(c, 12, 40);
    EXPECT_LT(c.Scale(), 1.f);
    EXPECT_GE(c.Scale(), lowered);
}

TEST(RenderScale, OneSlowFrameInAWindowChangesNothingAndBadTimesAreIgnored) {
    RenderScaleChooser c(3);
    for (int f = 0; f < RenderScaleChooser::kWindow * 4; ++f)
        EXPECT_FALSE(c.Observe(f % RenderScaleChooser::kWindow == 0 ? 200.0 : 25.0));
    EXPECT_FALSE(c.Observe(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(c.Observe(-5));
    EXPECT_FLOAT_EQ(c.Scale(), 0.5f);
}

TEST(RenderScale, ClampsAskedScales) {
    EXPECT_FLOAT_EQ(engine::ClampRenderScale(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(engine::ClampRenderScale(3), 1);
    // The limit of 0.25 for an asked scale lies below the chooser's own floor of 0.35.
    EXPECT_FLOAT_EQ(engine::ClampRenderScale(0.01f), 0.25f);
    EXPECT_FLOAT_EQ(engine::ClampRenderScale(std::nanf("")), 1);
}
