// The small screen behaviours: the pulse of a button, the shine sweep, the button disabler.
#include "game/core/EventManager.h"
#include "engine/scene/SceneObject.h"
#include "game/screens/ButtonDisabler.h"
#include "game/screens/ButtonScaleAnimation.h"
#include "game/screens/ShineUi.h"
#include "tests/support/EngineFixture.h"
#include "engine/ui/ShineEffect.h"

namespace {

class ScreenEffectsTest : public testing_support::EngineFixture {};

TEST_F(ScreenEffectsTest, PulseGoesToItsPeakAndBackForEverAndStopsWhenDisabled) {
    auto* button = Create("Button");
    auto* pulse = button->AddComponent<ButtonScaleAnimation>();
    pulse->scaleAmount = 1.2f;
    pulse->SetEnabled(false);
    pulse->SetEnabled(true);
    float peak = 0, low = 10;
    for (int i = 0; i < 60 * 4; ++i) {
        Frames(1);
        peak = std::max(peak, button->GetTransform().LocalScale().x);
        low = std::min(low, button->GetTransform().LocalScale().x);
    }
    EXPECT_NEAR(peak, 1.2f, 0.01f);
    EXPECT_NEAR(low, 1.f, 0.01f);
    pulse->SetEnabled(false);
    const float stopped = button->GetTransform().LocalScale().x;
    Frames(30);
    EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().x, stopped);
}

TEST_F(ScreenEffectsTest, ShineWaitsSweepsToItsTargetAndRewindsWhenDisabled) {
    auto* pic = Create("Picture");
    auto* fx = pic->AddComponent<engine::ShineEffect>();
    fx->location = -0.2f;
    auto* shine = pic->AddComponent<ShineUi>();
    shine->targetVal = 1.2f;
    shine->SetEnabled(false);
    shine->SetEnabled(true);
    Frames(60);  // within the 1.5 s pause
    EXPECT_FLOAT_EQ(fx->location, -0.2f);
    float most = -1;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        most = std::max(most, fx->location);
    }
    EXPECT_NEAR(most, 1.2f, 0.02f);
    shine->SetEnabled(false);
    EXPECT_FLOAT_EQ(fx->location, -0.2f) << "rewound to where it started";
}

TEST_F(ScreenEffectsTest, DisablerHidesItsButtonsOnTheHubsWord) {
    auto* a = Create("A");
    auto* b = Create("B");
    auto* d = Create("Disabler")->AddComponent<ButtonDisabler>();
    d->BtnsToDisable = {a, b};
    EventManager::DoFireOnDisableBtns(true);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EventManager::DoFireOnDisableBtns(false);
    EXPECT_TRUE(a->ActiveSelf());
    d->Owner()->SetActive(false);
    EventManager::DoFireOnDisableBtns(true);
    EXPECT_TRUE(a->ActiveSelf()) << "a disabled disabler no longer listens";
}

}  // namespace
