// The first level's drag hint: shown once, gone at the first touch or drag, and not on later
// levels that reuse the template.
#include "game/core/EventManager.h"
#include "game/screens/TutorialController.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

class TutorialTest : public testing_support::ScreensFixture {};

TEST_F(TutorialTest, HintShowsOnTheFirstLevelUntilThePlayerTouches) {
    StartAt(1);
    ASSERT_TRUE(Shown("Help"));
    EXPECT_TRUE(Shown("TutHand"));
    GetEngine().GetInput().InjectPointerDown({20, 20});
    Frames(1);
    GetEngine().GetInput().InjectPointerUp({20, 20});
    Frames(1);
    EXPECT_FALSE(Shown("Help"));
    Seconds(5);
    EXPECT_FALSE(Shown("Help")) << "gone for the rest of the scene";
}

TEST_F(TutorialTest, ADragWithoutAFreshPressAlsoHidesIt) {
    StartAt(1);
    ASSERT_TRUE(Shown("Help"));
    EventManager::DoFireDragging(nullptr);
    EXPECT_FALSE(Shown("Help"));
}

TEST_F(TutorialTest, TheTemplateComingRoundAgainShowsNoHint) {
    StartAt(22);  // the loop's first template again (21 normal levels)
    ASSERT_NE(Named("Tutorial"), nullptr);
    EXPECT_FALSE(Shown("Help"));
}

TEST_F(TutorialTest, HandReturnsToItsStartScaleAfterEachStroke) {
    StartAt(1);
    engine::Transform& hand = Named("TutHand")->GetTransform();
    const engine::Vec3 start = hand.LocalScale();
    float peak = 0;
    for (int i = 0; i < 60 * 5; ++i) {
        Frames(1);
        peak = std::max(peak, hand.LocalScale().x);
    }
    EXPECT_NEAR(peak, start.x + 0.15f, 0.01f);
    // One stroke lasts 1 + 0.5 + 0.5 seconds; between strokes the scale is back.
    auto* tut = Named("Tutorial")->GetComponent<TutorialController>();
    ASSERT_NE(tut, nullptr);
    for (int i = 0; i < 600 && hand.LocalScale().x > start.x + 1e-3f; ++i) Frames(1);
    EXPECT_NEAR(hand.LocalScale().x, start.x, 1e-3f);
}

}  // namespace
