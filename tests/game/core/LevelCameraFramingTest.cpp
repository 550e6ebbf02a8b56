// How far the level camera backs off to keep a point in its frame.
#include "game/core/LevelCameraFraming.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelCameraFramingTest, BackOffBringsThePointToTheFramesEdge) {
    const engine::Quat ahead = engine::Quat::Euler(0, 0, 0);
    struct Case {
        engine::Vec3 point;
        float expected;
    };
    // 90 degrees of vertical view, square frame, no margin: the frame's edge is where |y| = depth.
    const Case cases[] = {
        {{0, 0, 5}, 0},   // straight ahead
        {{0, 4, 5}, 0},   // inside
        {{0, 7, 5}, 2},   // 2 m above the edge at its depth
        {{0, -7, 5}, 2},  // below, the same
        {{9, 0, 5}, 4},   // beside
        {{0, 3, -1}, 4},  // behind the camera
    };
    for (const Case& c : cases) {
        const float b = LevelCameraFraming::BackOffFor({0, 0, 0}, ahead, 90, 1, 1, c.point);
        EXPECT_NEAR(b, c.expected, 1e-4f) << c.point.x << "," << c.point.y << "," << c.point.z;
        // Backed off by that much, the point sits inside the frame: no further back-off needed.
        EXPECT_NEAR(LevelCameraFraming::BackOffFor({0, 0, -b}, ahead, 90, 1, 1, c.point), 0, 1e-4f);
    }
}

}  // namespace
