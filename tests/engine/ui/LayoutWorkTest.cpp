// The frame's layout lays out only the rectangles something changed for, and leaves every
// rectangle exactly where laying out all of them would: after each kind of change a full layout
// (RectTransform::UpdateLayout on every rectangle, parents first) finds nothing left to do.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using namespace engine;

// A 400 x 300 screen laid out 1:1:
//   Canvas
//     Bar      stretched along the top, 10 in from each side and from the top, 40 high
//       Icon   30 x 30 at the bar's left edge, 5 in
//       Plain  no rectangle, 10 to the right
//         Label  100 x 20, centred, with a text
//     Popup    hidden, 200 x 100, centred
//       Star   20 x 20 in its upper-right corner, 5 in
class LayoutWorkTest : public testing_support::UIFixture {
protected:
    LayoutWorkTest() {
        Screen::SetSize(400, 300);
        canvas = MakeCanvas();
        canvas->referenceResolution = {400, 300};
        canvas->matchWidthOrHeight = 0;
        bar = Rect(canvas->Owner(), "Bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {-20, 40});
        icon = Rect(bar->Owner(), "Icon", {0, .5f}, {0, .5f}, {0, .5f}, {5, 0}, {30, 30});
        plain = Create("Plain", &bar->GetTransform());
        plain->GetTransform().SetLocalPosition({10, 0, 0});
        label = Rect(plain, "Label", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 20});
        label->Owner()->AddComponent<Text>()->text = "Lv 1";
        popup =
            Rect(canvas->Owner(), "Popup", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100});
        star = Rect(popup->Owner(), "Star", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 20});
        popup->Owner()->SetActive(false);
        Frames(1);
    }

    RectTransform* Rect(SceneObject* parent, std::string name, Vec2 anchorMin, Vec2 anchorMax,
                        Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
        auto* rt = Create(std::move(name), &parent->GetTransform())->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = anchoredPosition;
        rt->sizeDelta = sizeDelta;
        return rt;
    }

    /// Rectangles the next frame lays out.
    std::uint64_t NextFrameLayouts() {
        const std::uint64_t before = Canvas::LayoutDone().rects;
        Frames(1);
        return Canvas::LayoutDone().rects - before;
    }

    struct Placed {
        std::string name;
        Vec3 local;
        Vec2 anchoredPosition;
        bool operator==(const Placed&) const = default;
        friend void PrintTo(const Placed& p, std::ostream* os) {
            *os << p.name << " at " << p.local.x << ", " << p.local.y << " anchored "
                << p.anchoredPosition.x << ", " << p.anchoredPosition.y;
        }
    };
    static void Collect(const Transform& t, std::vector<Placed>& out) {
        for (const Transform* child : t.Children()) {
            if (RectTransform* rt = child->Owner()->GetComponent<RectTransform>())
                out.push_back(
                    {child->Owner()->Name(), child->LocalPosition(), rt->anchoredPosition});
            Collect(*child, out);
        }
    }
    static void LayOutAll(const Transform& t) {
        for (const Transform* child : t.Children()) {
            if (RectTransform* rt = child->Owner()->GetComponent<RectTransform>())
                rt->UpdateLayout();
            LayOutAll(*child);
        }
    }
    /// Every rectangle's transform and anchoredPosition are what a full layout leaves them at.
    void ExpectAsAFullLayoutLeavesIt(const std::string& what) {
        std::vector<Placed> before, after;
        Collect(canvas->GetTransform(), before);
        LayOutAll(canvas->GetTransform());
        Collect(canvas->GetTransform(), after);
        ASSERT_EQ(before.size(), after.size()) << what;
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(before[i], after[i]) << what << ": " << before[i].name;
    }
    static Vec2 Pixel(const RectTransform* rt) {
        const Vec3 p = rt->GetTransform().Position();
        return {p.x, p.y};
    }

    Canvas* canvas = nullptr;
    RectTransform *bar = nullptr, *icon = nullptr, *label = nullptr, *popup = nullptr,
                  *star = nullptr;
    SceneObject* plain = nullptr;
};

TEST_F(LayoutWorkTest, FirstLayoutPlacesEveryRectangleHiddenOnesToo) {
    EXPECT_EQ(Pixel(bar), (Vec2{200, 290}));
    EXPECT_EQ(Pixel(icon), (Vec2{15, 270}));
    EXPECT_EQ(Pixel(label), (Vec2{210, 270}));
    EXPECT_EQ(Pixel(star), (Vec2{295, 195})) << "game code reads hidden widgets' positions";
    ExpectAsAFullLayoutLeavesIt("first layout");
    EXPECT_EQ(NextFrameLayouts(), 0u);
}

// One tree through a run of changes, each on what the ones before left: how many rectangles
// the next frame lays out, where the watched widget ends up (its pivot in pixels), and that
// the frame after lays out nothing.
TEST_F(LayoutWorkTest, EachKindOfChangeLaysOutWhatItMovesAndNothingElse) {
    struct Step {
        const char* what;
        std::function<void()> change;
        std::uint64_t layouts;
        std::function<const RectTransform*()> watch;
        Vec2 pixel;
    };
    SceneObject* badge = nullptr;
    const Step steps[] = {
        {"nothing changed", [] {}, 0, [&] { return icon; }, {15, 270}},
        {"anchoredPosition written directly",
         [&] { icon->anchoredPosition.x = 15; },
         1,
         [&] { return icon; },
         {25, 270}},
        {"a field written with its own value",
         [&] {
             icon->anchoredPosition = {15, 0};
         },
         0,
         [&] { return icon; },
         {25, 270}},
        // The bar grows downwards from its top edge: what sits in it is laid out, the bar is not.
        {"sizeDelta", [&] { bar->sizeDelta.y = 60; }, 2, [&] { return icon; }, {25, 260}},
        {"anchors",
         [&] {
             icon->anchorMin = icon->anchorMax = {1, .5f};
         },
         1,
         [&] { return icon; },
         {405, 260}},
        // With equal anchors the pivot does not move the pivot's point, only the rectangle.
        {"pivot",
         [&] {
             icon->pivot = {1, .5f};
         },
         1,
         [&] { return icon; },
         {405, 260}},
        {"a transform moved directly",
         [&] {
             icon->GetTransform().SetPosition({380, 260, 0});
         },
         1,
         [&] { return icon; },
         {380, 260}},
        {"a text changed (text does not size its rectangle)",
         [&] { label->Owner()->GetComponent<Text>()->text = "Level 10"; },
         0,
         [&] { return label; },
         {210, 260}},
        {"a new child",
         [&] {
             badge = Create("Badge", &icon->GetTransform());
             auto* rt = badge->AddComponent<RectTransform>();
             rt->anchorMin = rt->anchorMax = {0, 0};
             rt->sizeDelta = {10, 10};
         },
         1,
         [&] { return RectTransform::Of(*badge); },
         {350, 245}},
        {"a rectangle given to the plain object between",
         [&] {
             auto* rt = plain->AddComponent<RectTransform>();
             rt->sizeDelta = {300, 40};
         },
         2,
         [&] { return label; },
         {200, 260}},  // its first layout places the object between too
        {"the rectangle between destroyed",
         [&] { DestroyImmediate(RectTransform::Of(*plain)); },
         1,
         [&] { return label; },
         {200, 230}},
        // Into the hidden popup: hidden rectangles are laid out all the same.
        {"reparented, keeping its place",
         [&] { label->GetTransform().SetParent(&popup->GetTransform()); },
         1,
         [&] { return label; },
         {200, 230}},
        {"reparented, keeping its local placement",
         [&] { icon->GetTransform().SetParent(&popup->GetTransform(), false); },
         1,
         [&] { return icon; },
         {290, 150}},
        // 1.5 pixels a unit, the canvas 400 x 200 units: the bar follows the top edge, the
        // popup stays centred (laid out, hidden as it is), and nothing of fixed size in it moves.
        {"a screen resize",
         [] { Screen::SetSize(600, 300); },
         2,
         [&] { return star; },
         {442.5f, 217.5f}},
        {"SetActive of a hidden subtree",
         [&] { popup->Owner()->SetActive(true); },
         0,
         [&] { return star; },
         {442.5f, 217.5f}},
        {"SetActive(false) of a shown subtree",
         [&] { bar->Owner()->SetActive(false); },
         0,
         [&] { return bar; },
         {300, 285}},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(NextFrameLayouts(), s.layouts) << s.what;
        const Vec2 at = Pixel(s.watch());
        EXPECT_NEAR(at.x, s.pixel.x, 1e-3f) << s.what;
        EXPECT_NEAR(at.y, s.pixel.y, 1e-3f) << s.what;
        ExpectAsAFullLayoutLeavesIt(s.what);
        EXPECT_EQ(NextFrameLayouts(), 0u) << "the frame after " << s.what;
    }
}

TEST_F(LayoutWorkTest, AMoveTweenIsTakenUpEveryFrameItRunsAndThenNoMore) {
    Tweens::Move(icon->GetTransform(), {100, 270, 0}, 0.5f);
    int busy = 0;
    for (int frame = 0; frame < 40; ++frame)
        if (NextFrameLayouts() > 0) ++busy;
    ExpectAsAFullLayoutLeavesIt("after the tween");
    EXPECT_GE(busy, 29) << "each step of the 30-frame tween is a move";
    EXPECT_LE(busy, 32);
    EXPECT_EQ(NextFrameLayouts(), 0u);
    EXPECT_NEAR(icon->anchoredPosition.x, 90, 1e-3f) << "its place in the bar, from the anchors";
    EXPECT_NEAR(icon->anchoredPosition.y, 0, 1e-3f);
}

// 0.1 - (-540) rounds, so the moved transform's new anchoredPosition puts it a little off the
// place it was moved to. A full layout writes that place on the frame after; so does this one,
// and only then stops.
TEST_F(LayoutWorkTest, AMoveWhoseAnchoredPositionDoesNotAddBackIsWrittenTheFrameAfter) {
    Screen::SetSize(1080, 1920);
    canvas->referenceResolution = {1080, 1920};
    RectTransform* corner =
        Rect(canvas->Owner(), "Corner", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    Frames(1);
    EXPECT_EQ(corner->GetTransform().LocalPosition().x, -540.f);

    corner->GetTransform().SetLocalPosition({0.1f, -960, 0});
    EXPECT_EQ(NextFrameLayouts(), 1u);
    EXPECT_EQ(corner->anchoredPosition.x, 0.1f + 540.f);
    EXPECT_EQ(corner->GetTransform().LocalPosition().x, 0.1f) << "taken up, not yet written";
    const float settled = -540.f + (0.1f + 540.f);
    ASSERT_NE(settled, 0.1f);
    EXPECT_EQ(NextFrameLayouts(), 1u) << "written, as a full layout would";
    EXPECT_EQ(corner->GetTransform().LocalPosition().x, settled);
    EXPECT_EQ(NextFrameLayouts(), 0u);
    ExpectAsAFullLayoutLeavesIt("settled");
}

// What the layout reads of each object is the RectTransform that GetComponent finds, whatever
// comes and goes on the object.
TEST_F(LayoutWorkTest, TheHeldRectTransformIsTheOneGetComponentFinds) {
    SceneObject* o = Create("Widget", &canvas->GetTransform());
    auto expectSame = [&](const char* what) {
        EXPECT_EQ(RectTransform::Of(*o), o->GetComponent<RectTransform>()) << what;
    };
    expectSame("none");
    o->AddComponent<Text>();
    expectSame("another kind only");
    auto* first = o->AddComponent<RectTransform>();
    auto* second = o->AddComponent<RectTransform>();
    expectSame("two");
    EXPECT_EQ(RectTransform::Of(*o), first);
    Destroy(first);
    expectSame("the first pending destruction");
    Frames(1);
    expectSame("the first destroyed");
    EXPECT_EQ(RectTransform::Of(*o), second);
    DestroyImmediate(second);
    expectSame("both destroyed");
    EXPECT_EQ(RectTransform::Of(*o), nullptr);

    o->AddComponent<RectTransform>();
    SceneObject* copy = Instantiate(o, &canvas->GetTransform());
    EXPECT_NE(RectTransform::Of(*copy), nullptr) << "a clone holds its own";
    EXPECT_EQ(RectTransform::Of(*copy), copy->GetComponent<RectTransform>());
    EXPECT_EQ(NextFrameLayouts(), 2u) << "the new one and the clone's";
}

}  // namespace
