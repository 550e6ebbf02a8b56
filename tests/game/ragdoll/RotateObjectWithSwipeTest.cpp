// Vertical swipes tilt an object about z within [320, 380] degrees.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/ragdoll/RotateObjectWithSwipe.h"
#include "tests/support/EngineFixture.h"

namespace {

class RotateObjectWithSwipeTest : public testing_support::EngineFixture {
protected:
    engine::Input& In() { return GetEngine().GetInput(); }
};

TEST_F(RotateObjectWithSwipeTest, TiltFollowsTheSwipeWithinItsRange) {
    struct Case {
        float startZ, swipeY, expectedZ;
    } cases[] = {
        {330, 2, 340},   // 5 degrees per pixel
        {330, -4, 320},  // never below 320
        {10, 1, 320},    // 10 reads below the range: jumps to 320 at the first move
        {350, 10, 380},  // up to 380 (which the engine then reads as 20)
    };
    for (const Case& c : cases) {
        auto* o = Create("Lever");
        o->GetTransform().SetEulerAngles({0, 30, c.startZ});
        o->AddComponent<RotateObjectWithSwipe>();
        In().InjectPointerDown({100, 200});
        Frames(1);
        EXPECT_NEAR(o->GetTransform().EulerAngles().z, c.startZ, 1e-3)
            << "a touch that begins does not turn";
        In().InjectPointerMove({100, 200 + c.swipeY});
        Frames(1);
        engine::Vec3 e = o->GetTransform().EulerAngles();
        EXPECT_NEAR(
            engine::Angle(o->GetTransform().Rotation(), engine::Quat::Euler(0, 30, c.expectedZ)), 0,
            0.01)
            << c.startZ << " + " << c.swipeY;
        EXPECT_NEAR(e.y, 30, 1e-3) << "only z changes";
        In().InjectPointerUp({100, 200 + c.swipeY});
        Frames(1);
        engine::DestroyImmediate(o);
    }
}

}  // namespace
