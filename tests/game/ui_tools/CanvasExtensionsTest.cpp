// Placing interface elements over world positions.
#include "game/ui_tools/CanvasExtensions.h"

#include "engine/platform/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using Kestrelan::Tools::CanvasExtensions;

// Checks how a world point maps onto a canvas and how a position is held inside a rectangle. The
// fixture fixes the screen at 400 x 200 for an aspect of 2, and each test builds the canvas,
// cameras or container it needs. The screen size is static and outlives a test, so the destructor
// sets 540 x 960 again.
class CanvasExtensionsTest : public testing_support::EngineFixture {
protected:
    CanvasExtensionsTest() { Screen::SetSize(400, 200); }
    ~CanvasExtensionsTest() override { Screen::SetSize(540, 960); }

    Canvas* MakeCanvas(Vec2 size) {
        auto* o = Create("Canvas");
        o->AddComponent<RectTransform>()->sizeDelta = size;
        return o->AddComponent<Canvas>();
    }
    Camera* MainCamera() {
        auto* o = Create("Main Camera");
        o->SetTag("MainCamera");
        o->GetTransform().SetPosition({0, 0, -10});
        auto* c = o->AddComponent<Camera>();
        c->fieldOfView = 90;
        return c;
    }
};

TEST_F(CanvasExtensionsTest, WorldToCanvasIsRelativeToTheCanvasCentre) {
    Canvas* canvas = MakeCanvas({800, 600});
    MainCamera();
    EXPECT_EQ(CanvasExtensions::WorldToCanvas(canvas, {0, 0, 0}), (Vec2{0, 0}))
        << "the centre of the view";
    // Top-right corner of the view at 10 m (20 x 10 m with aspect 2).
    Vec2 corner = CanvasExtensions::WorldToCanvas(canvas, {20, 10, 0});
    EXPECT_NEAR(corner.x, 400, 1e-3f);
    EXPECT_NEAR(corner.y, 300, 1e-3f);

    // This camera stands 10 m to the right and sees 20 m to either side, so the origin lands
    // halfway to the left edge: -10 / 20 * 400 = -200.
    auto* side = Create("Side")->AddComponent<Camera>();
    side->GetTransform().SetPosition({10, 0, -10});
    side->fieldOfView = 90;
    EXPECT_NEAR(CanvasExtensions::WorldToCanvas(canvas, {0, 0, 0}, side).x, -200, 1e-3f)
        << "a given camera wins";
}

TEST_F(CanvasExtensionsTest, WorldToCanvasWithoutACameraGivesZero) {
    EXPECT_EQ(CanvasExtensions::WorldToCanvas(MakeCanvas({800, 600}), {5, 5, 5}), (Vec2{0, 0}));
}

TEST_F(CanvasExtensionsTest, ClampInsideRectagleKeepsTheMargin) {
    // Half of 400 x 300 less a margin of 50 gives limits of 150 and 100. A margin of 300 x 200
    // crosses them: x would run from -200 + 300 = 100 to 200 - 300 = -100.
    auto* container = Create("Frame")->AddComponent<RectTransform>();
    container->sizeDelta = {400, 300};
    struct Case {
        Vec2 pos, margin, want;
    } cases[] = {
        {{500, 0}, {50, 50}, {150, 0}},
        {{-500, -500}, {50, 50}, {-150, -100}},
        {{10, 20}, {50, 50}, {10, 20}},
        {{500, -500}, {300, 200}, {100, 50}},  // margin wider than half: the lower bound wins
    };
    for (const auto& c : cases) {
        Vec2 got = CanvasExtensions::ClampInsideRectagle(c.pos, container, c.margin);
        EXPECT_EQ(got, c.want) << c.pos.x << ", " << c.pos.y;
    }
}

}  // namespace
