// Touches with phases across frames, the primary pointer, and injection through the frame loop.
#include "engine/input/Input.h"

#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class InputTest : public testing_support::EngineFixture {
protected:
    // Injection goes through the engine's instance, while the tests read the state through static
    // calls on Input.
    Input& In() { return GetEngine().GetInput(); }
    std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> out;
        for (const Touch& t : Input::Touches()) out.push_back(t.phase);
        return out;
    }
};

using P = TouchPhase;

TEST_F(InputTest, OneFingerGoesThroughItsPhasesFrameByFrame) {
    // Each row lists the events injected before one frame, then the phases and the delta expected
    // after it. In the third row the moves to (20, 10) and (25, 12) merge into one Moved, whose
    // delta is measured from (10, 10): (15, 2). Ended is reported for a single frame, so the last
    // row expects no touch.
    struct Frame {
        std::vector<std::pair<P, Vec2>> inject;
        std::vector<P> phases;
        Vec2 delta;
    } frames[] = {
        {{{P::Began, {10, 10}}}, {P::Began}, {0, 0}},
        {{}, {P::Stationary}, {0, 0}},
        {{{P::Moved, {20, 10}}, {P::Moved, {25, 12}}}, {P::Moved}, {15, 2}},
        {{{P::Stationary, {25, 12}}}, {P::Stationary}, {0, 0}},
        {{{P::Ended, {30, 12}}}, {P::Ended}, {5, 0}},
        {{}, {}, {}},
    };
    int n = 0;
    for (const Frame& f : frames) {
        for (auto& [phase, at] : f.inject) In().InjectTouch(4, phase, at);
        Frames(1);
        EXPECT_EQ(Phases(), f.phases) << "frame " << n;
        if (!f.phases.empty()) {
            EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
            EXPECT_EQ(Input::GetTouch(0).deltaPosition, f.delta) << "frame " << n;
        }
        ++n;
    }
}

TEST_F(InputTest, ATapInsideOneFrameShowsBothPhases) {
    In().InjectTouch(1, P::Began, {5, 5});
    In().InjectTouch(1, P::Ended, {5, 5});
    In().InjectScroll(1);  // queued behind the lift, so it waits too
    // A touch shows one phase per frame, so the lift waits for the second frame. Were both applied
    // at once, code polling once per frame would miss the Began.
    Frames(1);
    EXPECT_EQ(Phases(), (std::vector<P>{P::Began}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MouseScrollDelta(), 0);
    Frames(1);
    EXPECT_EQ(Phases(), (std::vector<P>{P::Ended}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MouseScrollDelta(), 1);
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ThePrimaryPointerIsTheFingerThatWentDownFirst) {
    In().InjectTouch(3, P::Began, {100, 100});
    Frames(1);
    In().InjectTouch(7, P::Began, {500, 500});
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "a second finger is not a new press";
    EXPECT_EQ(Input::MousePosition(), (Vec2{100, 100}));

    In().InjectTouch(7, P::Moved, {510, 500});
    Frames(1);
    EXPECT_EQ(Input::MousePosition(), (Vec2{100, 100})) << "other fingers do not move the pointer";

    // The lift carries a position of its own, and the pointer takes it before it is released.
    In().InjectTouch(3, P::Ended, {120, 100});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0)) << "the pointer is up although finger 7 is still down";
    EXPECT_EQ(Input::MousePosition(), (Vec2{120, 100}));

    // Finger 7 has been down longer but does not inherit the pointer; a fresh press is needed.
    // Fingers 7 and 9 make the count of 2, as finger 3 left after its Ended frame.
    In().InjectTouch(9, P::Began, {300, 300});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0))
        << "with no pointer held, the next finger down takes over";
    EXPECT_EQ(Input::MousePosition(), (Vec2{300, 300}));
    EXPECT_EQ(Input::TouchCount(), 2);
}

TEST_F(InputTest, TheMouseIsFingerZero) {
    In().InjectPointerMove({40, 40});
    Frames(1);
    EXPECT_EQ(Input::MousePosition(), (Vec2{40, 40}));
    EXPECT_EQ(Input::TouchCount(), 0) << "hovering is no touch";

    In().InjectPointerDown({50, 50});
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFinger);
    EXPECT_EQ(Input::GetTouch(0).phase, P::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    In().InjectPointerMove({60, 50});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, P::Moved);
    EXPECT_EQ(Input::MousePosition(), (Vec2{60, 50}));

    In().InjectPointerDown({0, 0}, 1);  // the right button is not the pointer
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::MousePosition(), (Vec2{60, 50}));
    EXPECT_EQ(Input::TouchCount(), 1);

    In().InjectPointerUp({60, 50});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Buttons are held separately: lifting button 0 ends the touch, while button 1 stays down.
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::GetTouch(0).phase, P::Ended);
}

TEST_F(InputTest, EventsThatMeanNothingAreIgnored) {
    In().InjectTouch(2, P::Moved, {1, 1});  // never went down
    In().InjectTouch(2, P::Ended, {1, 1});
    Frames(1);
    // Without a Began before them, Moved and Ended create no touch, and no button release is
    // reported.
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    In().InjectTouch(2, P::Began, {1, 1});
    Frames(1);
    In().InjectTouch(2, P::Began, {8, 1});  // already down: a move
    Frames(1);
    EXPECT_EQ(Phases(), (std::vector<P>{P::Moved}));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    // An index past the touches present gives a touch with fingerId -1, and a button that was
    // never pressed reads as not held.
    EXPECT_EQ(Input::GetTouch(5).fingerId, -1);
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, ACanceledTouchReleasesThePointer) {
    In().InjectTouch(1, P::Began, {1, 1});
    Frames(1);
    // A cancel counts as a release: the button goes up in the same frame, as with Ended.
    In().InjectTouch(1, P::Canceled, {1, 1});
    Frames(1);
    EXPECT_EQ(Phases(), (std::vector<P>{P::Canceled}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, ScrollAndTypedTextLastOneFrame) {
    // Scroll within a frame adds up, 1 + 2 = 3, and text is joined in order, with the backspace
    // kept as a character.
    In().InjectScroll(1);
    In().InjectScroll(2);
    In().InjectText("ab");
    In().InjectText("\b");
    Frames(1);
    EXPECT_FLOAT_EQ(Input::MouseScrollDelta(), 3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 3 * Input::kScrollAxisPerNotch);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::InputString(), "ab\b");
    // A frame without input must clear both, or old scroll and text would act again.
    Frames(1);
    EXPECT_FLOAT_EQ(Input::MouseScrollDelta(), 0);
    EXPECT_EQ(Input::InputString(), "");
}

}  // namespace
