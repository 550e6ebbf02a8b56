/*
 * Pins down the pure functions behind impact feedback: how much dust a hit raises, how a shake
 * fades, and how ShakeMix combines overlapping shakes. Times are passed in, so no engine or clock
 * is needed.
 */
#include "game/impact_fx/FeedbackCurves.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace impact_fx;

TEST(FeedbackCurves, DustGrowsWithTheHitAndStaysInBounds) {
    // Negative and NaN hardness must give no dust, and 5 gives the same 10 as full hardness.
    struct Case {
        float hardness;
        int dust;
    } cases[] = {{0, 0},     {0.01f, 0}, {-1, 0}, {NAN, 0}, {0.1f, 0},
                 {0.16f, 4}, {0.25f, 5}, {1, 10}, {5, 10}};
    for (const Case& c : cases) EXPECT_EQ(DustCount(c.hardness), c.dust) << c.hardness;
    int last = 0;
    for (float h = kFaintestDust; h <= 1; h += 0.01f) {
        EXPECT_GE(DustCount(h), last);
        EXPECT_GE(DustCount(h), 1);
        last = DustCount(h);
    }
    // The second argument caps the count, so 0 silences even a solid hit.
    EXPECT_EQ(DustCount(0.5f, 0), 0);
}

TEST(FeedbackCurves, AShakeStartsAtItsPeakAndEasesOutToNothing) {
    EXPECT_FLOAT_EQ(ShakeStrength(0, 2, 0.5f), 2);
    // Halfway through, a quarter of the peak is left, not half: the fade is steep first and gentle
    // at the end.
    EXPECT_FLOAT_EQ(ShakeStrength(0.25f, 2, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ShakeStrength(0.5f, 2, 0.5f), 0);
    EXPECT_FLOAT_EQ(ShakeStrength(-0.1f, 2, 0.5f), 0);
    EXPECT_FLOAT_EQ(ShakeStrength(0.1f, 2, 0), 0);
    // Above the peak of 2, so the first comparison passes.
    float last = 3;
    for (float t = 0; t < 0.5f; t += 0.01f) {
        EXPECT_LE(ShakeStrength(t, 2, 0.5f), last);
        last = ShakeStrength(t, 2, 0.5f);
    }
    EXPECT_LT(ShakeStrength(0.49f, 2, 0.5f), 0.001f) << "ends without a jolt";
}

TEST(FeedbackCurves, ShakesTogetherAreTheStrongestAndAWeakOneNeverCutsABlastShort) {
    ShakeMix mix;
    EXPECT_EQ(mix.At(0), 0);
    mix.Start(0, 4, 0.6);  // a blast
    mix.Start(0.1, 1, 0.3);
    EXPECT_FLOAT_EQ(mix.At(0.1), ShakeStrength(0.1f, 4, 0.6f));
    // Ten more starts must not push the running blast out of the mix.
    for (int i = 0; i < 10; ++i) mix.Start(0.2 + i * 0.001, 0.5f, 0.3f);  // a pile of soft hits
    EXPECT_FLOAT_EQ(mix.At(0.21), ShakeStrength(0.21f, 4, 0.6f));
    EXPECT_EQ(mix.At(10), 0);
    // Read at the very moment they start, when a valid shake would be at its peak; zero strength
    // or a negative duration must add nothing.
    mix.Start(10, 0, 1);  // nothing
    mix.Start(10, 1, -1);
    EXPECT_EQ(mix.At(10), 0);
}
