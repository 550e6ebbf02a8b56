// The shop's card grid and its scroll view: cells row by row, the content grows with them, a
// drag scrolls and glides on, the content springs back inside, and a drag never clicks a card.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/EngineFixture.h"

namespace {

// Builds a 1000 by 800 view over a grid of twelve clickable cards, drives it with injected pointer
// events and frames, and reads back positions, offset and velocity. The constructor wires canvas,
// view, content, cards and scroll component, then runs two frames so that each test starts from a
// finished layout. The tests scroll with Drag and run further frames until the glide or the
// spring-back has settled. All cards share one click counter, which tells a tap from a drag.
class ScrollLayoutTest : public testing_support::EngineFixture {
protected:
    ScrollLayoutTest() {
        engine::Screen::SetSize(540, 960);
        auto* canvasObj = Create("Canvas");
        canvasObj->AddComponent<engine::RectTransform>();
        canvasObj->AddComponent<engine::Canvas>();
        view = Create("View", &canvasObj->GetTransform());
        auto* vr = view->AddComponent<engine::RectTransform>();
        vr->sizeDelta = {1000, 800};
        view->AddComponent<engine::Picture>()->color = {0, 0, 0, 0};
        content = Create("Content", &view->GetTransform());
        auto* cr = content->AddComponent<engine::RectTransform>();
        // Both anchors lie on the view's top edge and the pivot is at the top, so the content is
        // as wide as the view and grows downwards. The height of 100 is a placeholder that the
        // grid replaces.
        cr->anchorMin = {0, 1};
        cr->anchorMax = {1, 1};
        cr->pivot = {0.5f, 1};
        cr->sizeDelta = {0, 100};
        grid = content->AddComponent<engine::GridLayoutGroup>();
        for (int i = 0; i < 12; ++i) {
            auto* card = Create("Card" + std::to_string(i), &content->GetTransform());
            card->AddComponent<engine::RectTransform>();
            card->AddComponent<engine::Picture>();
            card->AddComponent<engine::CanvasGroup>();
            card->AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
        }
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = cr;
        Frames(2);
    }
    ~ScrollLayoutTest() override { engine::Screen::SetSize(540, 960); }
    engine::RectTransform* Rt(engine::SceneObject* o) {
        return o->GetComponent<engine::RectTransform>();
    }
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames) {
        auto& in = GetEngine().GetInput();
        in.InjectPointerDown(from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            // The cast keeps the division in floating point; with integers every step but the last
            // would stay at the start. A drag of 150 pixels in 6 frames moves 25 pixels per frame.
            in.InjectPointerMove(from + (to - from) * (static_cast<float>(i) / frames));
            Frames(1);
        }
        // The release follows the last move with no idle frame between, so the pointer is still
        // moving when it lets go.
        in.InjectPointerUp(to);
        Frames(1);
    }
    engine::SceneObject* view = nullptr;
    engine::SceneObject* content = nullptr;
    engine::GridLayoutGroup* grid = nullptr;
    engine::ScrollRect* scroll = nullptr;
    int clicks = 0;
};

TEST_F(ScrollLayoutTest, GridPlacesCellsRowByRowAndGrowsTheContent) {
    auto* c0 = Rt(content->GetTransform().GetChild(0)->Owner());
    auto* c3 = Rt(content->GetTransform().GetChild(3)->Owner());
    auto* c1 = Rt(content->GetTransform().GetChild(1)->Owner());
    EXPECT_FLOAT_EQ(c0->anchoredPosition.y, c1->anchoredPosition.y);
    EXPECT_FLOAT_EQ(c1->anchoredPosition.x - c0->anchoredPosition.x,
                    grid->cellSize.x + grid->spacing.x);
    // Card 3 sits under card 0, so a row holds three cards.
    EXPECT_FLOAT_EQ(c0->anchoredPosition.x, c3->anchoredPosition.x);
    EXPECT_FLOAT_EQ(c0->anchoredPosition.y - c3->anchoredPosition.y,
                    grid->cellSize.y + grid->spacing.y);
    EXPECT_FLOAT_EQ(Rt(content)->sizeDelta.y, grid->HeightFor(12));
    // These three cards are the whole fourth row. Hiding one or two of them would leave the row in
    // place and the height unchanged.
    for (size_t i : {9u, 10u, 11u}) content->GetTransform().GetChild(i)->Owner()->SetActive(false);
    Frames(1);
    EXPECT_FLOAT_EQ(Rt(content)->sizeDelta.y, grid->HeightFor(9)) << "inactive cells take no room";
}

TEST_F(ScrollLayoutTest, DragScrollsGlidesAndDoesNotClick) {
    const engine::Rect screen = Rt(view)->ScreenRect();
    const engine::Vec2 c = screen.Center();
    // Screen y grows upwards, so this pulls the content up and the offset becomes positive.
    Drag(c, c + engine::Vec2{0, 150}, 6);
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    const float after = scroll->Offset();
    EXPECT_GT(after, 200) << "150 pixels at half scale move the content about 300 units";
    EXPECT_GT(scroll->Velocity(), 0);
    Frames(10);
    EXPECT_GT(scroll->Offset(), after) << "inertia carries it on";
    // The glide has to die out first, so that the tap below meets content at rest.
    Frames(300);
    EXPECT_NEAR(scroll->Velocity(), 0, 1.f);
    // A plain tap still clicks.
    GetEngine().GetInput().InjectPointerDown(c);
    Frames(1);
    GetEngine().GetInput().InjectPointerUp(c);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollLayoutTest, ContentSpringsBackInsideItsBounds) {
    const engine::Vec2 c = Rt(view)->ScreenRect().Center();
    Drag(c, c - engine::Vec2{0, 200}, 6);  // pull the top down past its start
    Frames(120);
    EXPECT_NEAR(scroll->Offset(), 0, 0.5f);
    // 100 pixels per frame, enough with the glide to reach the end of the content.
    Drag(c, c + engine::Vec2{0, 400}, 4);
    Frames(400);
    // The furthest offset is the content height less the view's 800 units, where the last row
    // meets the view's lower edge.
    const float max = grid->HeightFor(12) - 800;
    EXPECT_NEAR(scroll->Offset(), max, 0.5f);
}

TEST_F(ScrollLayoutTest, CardsOutsideTheViewTakeNoPresses) {
    // Card 11 is in the fourth row, below the view while the offset is still zero.
    auto* last = content->GetTransform().GetChild(11)->Owner()->GetComponent<engine::CanvasGroup>();
    auto* first = content->GetTransform().GetChild(0)->Owner()->GetComponent<engine::CanvasGroup>();
    EXPECT_TRUE(first->blocksRaycasts);
    EXPECT_FALSE(last->blocksRaycasts);
}

}  // namespace
