// Rectangles from anchors, pivot, anchored position and size, and the two ways of placing a
// widget (anchoredPosition or its transform) staying in step.
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::EngineFixture;

class RectTransformTest : public EngineFixture {};

TEST_F(RectTransformTest, SizeFollowsAnchorsOfTheParentRect) {
    auto* root = Create("Canvas");
    auto* rootRect = root->AddComponent<RectTransform>();
    rootRect->sizeDelta = {400, 300};
    auto* canvas = root->AddComponent<Canvas>();
    EXPECT_EQ(canvas->Size(), (Vec2{400, 300}));

    // An object without a rect in between is skipped.
    auto* group = Create("Group", &root->GetTransform());
    auto* child = Create("Panel", &group->GetTransform())->AddComponent<RectTransform>();
    child->anchorMin = {0, 0.5f};
    child->anchorMax = {1, 1};
    child->sizeDelta = {-20, 10};
    child->pivot = {0, 1};
    EXPECT_EQ(child->Rect(), (Rect{0, -160, 380, 160}));
}

// A 400 x 300 pixel screen laid out 1:1.
class ScreenRectTest : public testing_support::UIFixture {
protected:
    ScreenRectTest() { Screen::SetSize(400, 300); }
    Canvas* MakeSmallCanvas() {
        Canvas* c = MakeCanvas();
        c->referenceResolution = {400, 300};
        return c;
    }
};

TEST_F(ScreenRectTest, AnchorsPivotAndSizeGiveThePixelRectangle) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        float scale;
        Rect want;
    } cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 1, {150, 125, 100, 50}},
        {"from the lower-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         1,
         {10, 20, 100, 50}},
        {"into the upper-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         1,
         {290, 240, 100, 50}},
        {"upper-left pivot", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 50}, 1, {5, 245, 50, 50}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -40},
         1,
         {10, 20, 380, 260}},
        {"stretched across, pivot on its lower edge",
         {0, .5f},
         {1, .5f},
         {.5f, 0},
         {0, 10},
         {0, 30},
         1,
         {0, 160, 400, 30}},
        {"scaled about its pivot",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         2,
         {100, 100, 200, 100}},
        {"scaled about a corner pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 10},
         {100, 50},
         0.5f,
         {10, 10, 50, 25}},
    };
    Canvas* canvas = MakeSmallCanvas();
    for (const Case& c : cases) {
        auto* rt = Create(c.what, &canvas->GetTransform())->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        rt->GetTransform().SetLocalScale({c.scale, c.scale, 1});
        EXPECT_EQ(rt->ScreenRect(), c.want) << c.what;
        Frames(1);
        EXPECT_EQ(rt->ScreenRect(), c.want) << c.what << ", after a layout";
    }
}

TEST_F(ScreenRectTest, NestedRectanglesAndPlainObjectsInBetween) {
    Canvas* canvas = MakeSmallCanvas();
    // A bar stretched along the top, 40 high, 10 in from each side.
    auto* bar = Create("Bar", &canvas->GetTransform())->AddComponent<RectTransform>();
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {.5f, 1};
    bar->sizeDelta = {-20, 40};
    // A plain object inside it shifts everything below by (5, 0) and doubles it.
    SceneObject* plain = Create("Plain", &bar->GetTransform());
    plain->GetTransform().SetLocalPosition({5, 0, 0});
    plain->GetTransform().SetLocalScale({2, 2, 1});
    auto* icon = Create("Icon", &plain->GetTransform())->AddComponent<RectTransform>();
    icon->sizeDelta = {10, 10};

    EXPECT_EQ(bar->ScreenRect(), (Rect{10, 260, 380, 40}));
    // Centred in the bar: 20 below its pivot (200, 300) in bar units, doubled by the plain
    // object, which also moves it 5 to the right.
    EXPECT_EQ(icon->ScreenRect(), (Rect{195, 250, 20, 20}));
}

TEST_F(ScreenRectTest, MovingTheTransformBecomesTheAnchoredPosition) {
    Canvas* canvas = MakeSmallCanvas();
    auto* rt = Create("Hand", &canvas->GetTransform())->AddComponent<RectTransform>();
    rt->sizeDelta = {20, 20};
    Frames(1);
    EXPECT_EQ(rt->GetTransform().Position(), (Vec3{200, 150, 0})) << "the pivot in pixels";

    rt->GetTransform().SetPosition({50, 60, 0});  // place it at a pixel, as the hand cursor does
    EXPECT_EQ(rt->ScreenRect(), (Rect{40, 50, 20, 20})) << "at once";
    Frames(1);
    EXPECT_EQ(rt->anchoredPosition, (Vec2{-150, -90}));
    EXPECT_EQ(rt->ScreenRect(), (Rect{40, 50, 20, 20}));

    rt->anchoredPosition = {100, 0};  // and back the other way, as a slide tween does
    EXPECT_EQ(rt->ScreenRect(), (Rect{290, 140, 20, 20}));
    Frames(1);
    EXPECT_EQ(rt->GetTransform().Position(), (Vec3{300, 150, 0}));
}

TEST_F(ScreenRectTest, AnchoredPositionDecidesBeforeTheFirstLayoutEvenWhenInactive) {
    Canvas* canvas = MakeSmallCanvas();
    auto* rt = Create("Popup", &canvas->GetTransform())->AddComponent<RectTransform>();
    rt->anchoredPosition = {10, 0};
    rt->GetTransform().SetLocalPosition({99, 99, 0});
    rt->Owner()->SetActive(false);
    Frames(1);
    EXPECT_EQ(rt->GetTransform().LocalPosition(), (Vec3{10, 0, 0}));
    rt->GetTransform().SetPosition({0, 0, 0});  // moved while hidden
    rt->Owner()->SetActive(true);
    Frames(1);
    EXPECT_EQ(rt->anchoredPosition, (Vec2{-200, -150}));
}

}  // namespace
