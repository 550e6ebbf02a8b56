// The small screen behaviours: the pulse of a button, the shine sweep, the button disabler.
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/ShineEffect.h"
#include "game/core/EventManager.h"
#include "game/screens/ButtonDisabler.h"
#include "game/screens/ButtonScaleAnimation.h"
#include "game/screens/ShineUi.h"
#include "tests/support/EngineFixture.h"

namespace {

// These run on the bare engine fixture: each test builds the few objects it needs, and no game
// scene is loaded.
class ScreenEffectsTest : public testing_support::EngineFixture {};

// The default easing (out-quad) covers 75 % of a tween's way in the first half of its time.
struct EffectSample {
    float at;     // seconds since the effect was enabled
    float value;  // the scale of the button, or the location of the shine
};

TEST_F(ScreenEffectsTest, PulseGoesToItsPeakAndBackForEverAndStopsWhenDisabled) {
    auto* button = Create("Button");
    auto* pulse = button->AddComponent<ButtonScaleAnimation>();
    pulse->scaleAmount = 1.2f;
    pulse->SetEnabled(false);
    pulse->SetEnabled(true);
    // Up in 0.5 s, down in 0.5 s; played backwards every other time, which has the same shape.
    const EffectSample timeline[] = {{0.25f, 1.15f}, {0.5f, 1.2f}, {0.75f, 1.05f}, {1.0f, 1.f},
                                     {1.25f, 1.05f}, {1.5f, 1.2f}, {1.75f, 1.15f}, {2.0f, 1.f}};
    float now = 0;
    for (const EffectSample& s : timeline) {
        Frames(static_cast<int>(std::lround((s.at - now) * 60)));
        now = s.at;
        EXPECT_NEAR(button->GetTransform().LocalScale().x, s.value, 0.01f) << "at " << s.at << " s";
        EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().y,
                        button->GetTransform().LocalScale().x);
    }
    pulse->SetEnabled(false);
    const float stopped = button->GetTransform().LocalScale().x;
    Frames(30);
    EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().x, stopped);
}

TEST_F(ScreenEffectsTest, ShineWaitsSweepsToItsTargetRestartsFromItsStartAndRewindsWhenDisabled) {
    auto* pic = Create("Picture");
    auto* fx = pic->AddComponent<engine::ShineEffect>();
    fx->location = -0.2f;
    auto* shine = pic->AddComponent<ShineUi>();
    shine->targetVal = 1.2f;
    shine->SetEnabled(false);
    shine->SetEnabled(true);
    // A 1.5 s pause, a 1.5 s sweep from -0.2 to 1.2, then the same again from the start.
    const EffectSample timeline[] = {{0.75f, -0.2f}, {1.45f, -0.2f}, {2.25f, 0.85f}, {2.95f, 1.2f},
                                     {3.1f, -0.2f},  {3.75f, -0.2f}, {5.25f, 0.85f}, {6.1f, -0.2f}};
    float now = 0;
    for (const EffectSample& s : timeline) {
        Frames(static_cast<int>(std::lround((s.at - now) * 60)));
        now = s.at;
        EXPECT_NEAR(fx->location, s.value, 0.01f) << "at " << s.at << " s";
    }
    Frames(30);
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
    // The last event left both buttons active, so if A were hidden now it could only be by this
    // disabler still reacting.
    d->Owner()->SetActive(false);
    EventManager::DoFireOnDisableBtns(true);
    EXPECT_TRUE(a->ActiveSelf()) << "a disabled disabler no longer listens";
}

}  // namespace
