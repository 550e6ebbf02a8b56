// Screen-space canvases scale their reference layout to the window, and widgets placed by
// anchors end up at the right pixels at any window size.
#include "engine/ui/Canvas.h"

#include "tests/engine/ui/UIFixture.h"

namespace {

using namespace engine;

class CanvasTest : public testing_support::UIFixture {};

TEST(CanvasScale, BlendsWidthAndHeightMatchOnALogScale) {
    struct Case {
        Vec2 screen, reference;
        float match, want;
    } cases[] = {
        {{540, 960}, {1080, 1920}, 0, 0.5f},  // same aspect: every match agrees
        {{540, 960}, {1080, 1920}, 1, 0.5f},
        {{1920, 1080}, {1080, 1920}, 0, 1920.f / 1080},      // landscape, keep the width
        {{1920, 1080}, {1080, 1920}, 1, 1080.f / 1920},      // landscape, keep the height
        {{2160, 1920}, {1080, 1920}, 0.5f, std::sqrt(2.f)},  // twice as wide: halfway in log terms
        {{1080, 1920}, {1080, 1920}, 7, 1},                  // match is clamped to 0..1
        {{1080, 1920}, {0, 1920}, 0, 1},  // a reference without area does not scale
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, c.reference, c.match), c.want, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST_F(CanvasTest, CornerWidgetsStayInTheirCornersAtTwoWindowSizes) {
    Canvas* canvas = MakeCanvas();
    canvas->matchWidthOrHeight = 0;
    auto* rt = Create("Corner", &canvas->GetTransform())->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->anchoredPosition = {-20, -20};
    rt->sizeDelta = {200, 100};

    struct Case {
        int w, h;
        float scale;
        Vec2 units;
    } cases[] = {
        {540, 960, 0.5f, {1080, 1920}},
        {1920, 1080, 1920.f / 1080, {1080, 607.5f}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        Frames(1);  // the frame's layout takes the new screen up
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->Size().x, c.units.x, 1e-2f);
        EXPECT_NEAR(canvas->Size().y, c.units.y, 1e-2f);
        const Rect r = rt->ScreenRect();
        EXPECT_NEAR(r.x + r.width, c.w - 20 * c.scale, 1e-2f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y + r.height, c.h - 20 * c.scale, 1e-2f);
        EXPECT_NEAR(r.width, 200 * c.scale, 1e-2f);
        EXPECT_NEAR(r.height, 100 * c.scale, 1e-2f);
        // The world position of a widget is its pivot in pixels.
        EXPECT_NEAR(rt->GetTransform().Position().x, c.w - 20 * c.scale, 1e-2f);
        EXPECT_NEAR(rt->GetTransform().Position().y, c.h - 20 * c.scale, 1e-2f);
    }
}

// The scale factor is kept between frames; each of what it is computed from changes it at once.
TEST_F(CanvasTest, ScaleFactorFollowsEachOfItsInputs) {
    Canvas* canvas = MakeCanvas();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
    Screen::SetSize(540, 1920);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), std::sqrt(0.5f)) << "the screen";
    canvas->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1) << "the match";
    canvas->referenceResolution = {1080, 960};
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2) << "the reference";
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1) << "world space";
}

TEST_F(CanvasTest, ScreenRectReadsANewWindowBeforeTheNextLayout) {
    Canvas* canvas = MakeCanvas();
    auto* full = Create("Full", &canvas->GetTransform())->AddComponent<RectTransform>();
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    full->sizeDelta = {};
    Screen::SetSize(300, 200);
    const Rect r = full->ScreenRect();
    EXPECT_NEAR(r.x, 0, 1e-3f);
    EXPECT_NEAR(r.y, 0, 1e-3f);
    EXPECT_NEAR(r.width, 300, 1e-3f);
    EXPECT_NEAR(r.height, 200, 1e-3f);
}

TEST_F(CanvasTest, WorldSpaceCanvasesKeepTheirOwnSizeAndPlace) {
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    canvas->GetComponent<RectTransform>()->sizeDelta = {2, 1};
    canvas->GetTransform().SetPosition({5, 6, 7});
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
    EXPECT_EQ(canvas->Size(), (Vec2{2, 1}));
    EXPECT_EQ(canvas->GetTransform().Position(), (Vec3{5, 6, 7}));
}

TEST_F(CanvasTest, DrawListRunsBottomFirstAcrossCanvases) {
    Canvas* over = MakeCanvas("Over", 2);
    Picture* high = Widget(over, "High", 0, 0, 10, 10);
    Canvas* under = MakeCanvas("Under", -1);
    Picture* back = Widget(under, "Back", 0, 0, 10, 10);
    Picture* front = Widget(under, "Front", 0, 0, 10, 10);
    EXPECT_EQ(Canvas::DrawList(), (std::vector<Graphic*>{back, front, high}));
}

// Only live canvases are laid out each frame; one shown during a frame is in place before that
// frame draws it, also the first time it is ever shown, and one shown later is laid out again.
TEST_F(CanvasTest, ACanvasShownDuringAFrameIsLaidOutBeforeItIsDrawn) {
    Canvas* canvas = MakeCanvas();
    canvas->matchWidthOrHeight = 0;
    canvas->Owner()->SetActive(false);
    Screen::SetSize(540, 960);
    Frames(1);
    canvas->Owner()->SetActive(true);  // as a handler would, mid-frame
    Canvas::DrawList();
    EXPECT_EQ(canvas->GetTransform().LocalScale(), (Vec3{0.5f, 0.5f, 0.5f})) << "first shown";

    canvas->Owner()->SetActive(false);
    Screen::SetSize(1080, 1920);
    Frames(1);
    canvas->Owner()->SetActive(true);
    Canvas::DrawList();
    EXPECT_EQ(canvas->GetTransform().LocalScale(), (Vec3{1, 1, 1}))
        << "shown again on a new screen";
}

TEST_F(CanvasTest, EqualSortOrdersDrawInSceneOrderWhicheverWasShownLast) {
    Canvas* first = MakeCanvas("First", 0);
    Picture* a = Widget(first, "A", 0, 0, 10, 10);
    Canvas* second = MakeCanvas("Second", 0);
    Picture* b = Widget(second, "B", 0, 0, 10, 10);
    first->Owner()->SetActive(false);
    first->Owner()->SetActive(true);
    EXPECT_EQ(Canvas::DrawList(), (std::vector<Graphic*>{a, b}));
}

}  // namespace
