// Slider values stay in range, report changes once, and follow a pointer drag.
#include "engine/ui/Slider.h"

#include <vector>

#include "tests/engine/ui/UIFixture.h"

namespace {

using namespace engine;

// Checks a slider from two sides: values set in code and values set by the pointer. MakeSlider
// builds one on a canvas where a unit is a pixel, gives it a fill bar and records each change
// notification in a shared list. Tests then compare the value, the list and the fill's rectangle.
class SliderTest : public testing_support::UIFixture {
protected:
    // A 400-wide slider at (100, 100) with a fill bar inside it.
    Slider* MakeSlider() {
        SceneObject* o = Widget(MakeCanvas(), "Slider", 100, 100, 400, 40)->Owner();
        auto* s = o->AddComponent<Slider>();
        auto* fill = Create("Fill", &o->GetTransform())->AddComponent<RectTransform>();
        // The fill starts stretched over the whole slider with no extra size, so its width follows
        // from its anchors alone.
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        fill->sizeDelta = {};
        s->fillRect = fill;
        s->onValueChanged.AddListener([this](float v) { reported.push_back(v); });
        return s;
    }
    std::vector<float> reported;
};

TEST_F(SliderTest, ValuesAreClampedToTheRange) {
    Slider* s = MakeSlider();
    struct Case {
        float min, max;
        bool whole;
        float set, want;
    } cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2, 1},    {0, 1, false, -3, 0},
        {-5, 5, false, NAN, -5},     {0, 10, true, 3.4f, 3}, {0, 10, true, 3.6f, 4},
        {0, 10, true, 12, 10},       {2, 1, false, 5, 2},  // an upper bound below the lower reads
                                                           // as the lower
    };
    // One slider serves all cases, so the range is written before the value and each case starts
    // from what the last one left.
    for (const Case& c : cases) {
        s->minValue = c.min;
        s->maxValue = c.max;
        s->wholeNumbers = c.whole;
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->Value(), c.want) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST_F(SliderTest, ReportsOnlyRealChangesAndDrivesTheFill) {
    Slider* s = MakeSlider();
    s->SetValue(0.5f);
    s->SetValue(0.5f);
    s->SetValue(7);
    s->SetValue(9);  // still 1 after clamping
    s->SetValueWithoutNotify(0.25f);
    // The repeated 0.5 and the 9, which clamps to the 1 already held, add nothing; the silent 0.25
    // is missing too.
    EXPECT_EQ(reported, (std::vector<float>{0.5f, 1}));
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.25f);
    // The silent set still moves the fill: a quarter of 400 is 100.
    EXPECT_FLOAT_EQ(s->fillRect->ScreenRect().width, 100);
}

TEST_F(SliderTest, AuthoredValueOutsideTheRangeReadsClamped) {
    Slider* s = MakeSlider();
    s->maxValue = 10;
    s->SetValue(8);
    // No SetValue follows the lowered bound, so the stored 8 must come back as 5 on reading.
    s->maxValue = 5;
    EXPECT_FLOAT_EQ(s->Value(), 5);
}

TEST_F(SliderTest, PressAndDragSetTheValueAlongItsRectangle) {
    Slider* s = MakeSlider();
    // The slider spans x from 100 to 500, so 200 gives (200 - 100) / 400.
    Press({200, 120});  // a quarter of the way along
    EXPECT_FLOAT_EQ(s->Value(), 0.25f);
    Move({400, 500});  // dragging keeps control even off the slider
    EXPECT_FLOAT_EQ(s->Value(), 0.75f);
    Move({900, 120});
    EXPECT_FLOAT_EQ(s->Value(), 1);
    Release({900, 120});
    // At the slider's left end a live drag would give 0.
    Move({100, 120});
    EXPECT_FLOAT_EQ(s->Value(), 1) << "a released pointer no longer drags";

    s->direction = SliderDirection::RightToLeft;
    s->interactable = false;
    // Right to left this point means 0.75, so a value still at 1 shows that the press was refused.
    Press({200, 120});
    EXPECT_FLOAT_EQ(s->Value(), 1) << "not interactable";
    Release({200, 120});
    s->interactable = true;
    Press({200, 120});
    EXPECT_FLOAT_EQ(s->Value(), 0.75f) << "right to left";
}

}  // namespace
