// The pointer ray cast: which widgets lie under a point, topmost first, and which are skipped.
#include "engine/ui/EventSystem.h"

#include <string>
#include <vector>

#include "engine/scene/Layers.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using namespace engine;

// Casts points into one fixed scene of overlapping widgets and compares the hits, in order, with
// lists worked out from the rectangles. Each test starts with BuildScene, because the fixture
// class itself sets nothing up. Names reduces the results to object names, so a failure shows
// which widget was missing, extra or out of order. The other tests reuse the same layout for the
// layer in a result, the pointer query and the destruction of a widget.
class EventSystemTest : public testing_support::UIFixture {
protected:
    // One scene with every ordering and filtering rule in it; canvas units are pixels.
    void BuildScene() {
        Canvas* top = MakeCanvas("Top canvas", 1);  // made first, drawn last: sort order wins
        Widget(top, "Top", 90, 90, 20, 20);

        Canvas* a = MakeCanvas("Canvas A");
        SceneObject* panel = Widget(a, "Panel", 0, 0, 500, 500)->Owner();
        Widget(panel->GetComponent<RectTransform>(), "Icon", 50, 50, 100, 100);
        // Spans 80 to 130 and so overlaps Icon, which spans 50 to 150: (100, 100) hits both, while
        // (120, 140) lies above this one and hits only Icon and Panel.
        Widget(a, "Sibling", 80, 80, 50, 50);
        // From here to PassChild, each widget covers 0 to 1000 but is left out for a different
        // reason, so a rule that failed would add its name to nearly every expected list.
        Widget(a, "NoTarget", 0, 0, 1000, 1000)->raycastTarget = false;
        Widget(a, "Hidden", 0, 0, 1000, 1000)->Owner()->SetActive(false);
        Widget(a, "Off", 0, 0, 1000, 1000)->SetEnabled(false);
        SceneObject* pass = Panel(a, "PassGroup", 0, 0, 1000, 1000);
        pass->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        // The flag sits on the parent's group, so this checks that it reaches down to children.
        Widget(pass->GetComponent<RectTransform>(), "PassChild", 0, 0, 1000, 1000);
        auto* faded = Widget(a, "Faded", 600, 600, 100, 100);
        faded->Owner()->AddComponent<CanvasGroup>()->alpha = 0;  // invisible still blocks
        Widget<Text>(a, "Label", 600, 0, 200, 100)->Owner()->SetLayer(Layers::UI);

        Canvas* late = MakeCanvas("Late canvas");  // same order as A, later in the scene
        Widget(late, "Late", 0, 0, 60, 60);

        // Sort order 5 is the highest here, so a widget wrongly taken from one of these last three
        // canvases would come first in the list. At (2000, 2000) theirs are the only rectangles,
        // and the expected list is empty.
        Canvas* world = MakeCanvas("World canvas", 5);
        world->renderMode = CanvasRenderMode::WorldSpace;
        Widget(world, "InWorld", 0, 0, 5000, 5000);
        Canvas* inactive = MakeCanvas("Inactive canvas", 5);
        Widget(inactive, "InInactive", 0, 0, 5000, 5000);
        inactive->Owner()->SetActive(false);
        Canvas* disabled = MakeCanvas("Disabled canvas", 5);
        Widget(disabled, "InDisabled", 0, 0, 5000, 5000);
        disabled->SetEnabled(false);
    }

    static std::vector<std::string> Names(const std::vector<UIRaycastResult>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.gameObject->Name());
        return out;
    }
};

TEST_F(EventSystemTest, RaycastListsTargetsTopmostFirstAndSkipsTheOthers) {
    BuildScene();
    struct Case {
        Vec2 point;
        std::vector<std::string> want;
    } cases[] = {
        {{100, 100},
         {"Top", "Sibling", "Icon",
          "Panel"}},  // higher sort order, later sibling, child over parent
        {{55, 55}, {"Late", "Icon", "Panel"}},  // equal sort order: the later canvas on top
        {{10, 10}, {"Late", "Panel"}},
        {{120, 140}, {"Icon", "Panel"}},
        {{650, 650}, {"Faded"}},
        {{700, 700}, {}},  // the upper and right edges are outside
        {{650, 50}, {"Label"}},
        {{2000, 2000}, {}},
    };
    for (const Case& c : cases) {
        const auto hits = EventSystem::RaycastAll(c.point);
        EXPECT_EQ(Names(hits), c.want) << "at " << c.point.x << ", " << c.point.y;
        // Depth must fall strictly, so two hits may not share one; lists of none or one pass
        // without a comparison.
        for (size_t i = 1; i < hits.size(); ++i) EXPECT_GT(hits[i - 1].depth, hits[i].depth);
    }
}

TEST_F(EventSystemTest, ResultsCarryTheWidgetsLayer) {
    BuildScene();
    const auto label = EventSystem::RaycastAll({650, 50});
    // Stops the test here if the list is empty, since the next line indexes it.
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].layer, Layers::UI);
    // The first hit here is Late, whose layer BuildScene leaves unset.
    EXPECT_EQ(EventSystem::RaycastAll({10, 10})[0].layer, Layers::Default);
}

TEST_F(EventSystemTest, PointerOverAWidgetFollowsThePrimaryPointer) {
    BuildScene();
    Move({650, 50});
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    Move({900, 900});
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject())
        << "only widgets that let rays through lie there";
}

TEST_F(EventSystemTest, DestroyedWidgetsLeaveTheCastAtTheEndOfTheFrame) {
    BuildScene();
    SceneObject* top = ActiveScene().Find("Top");
    Destroy(top);
    // Destroy takes effect by the end of the frame, so one has to run before the cast.
    Frames(1);
    EXPECT_EQ(Names(EventSystem::RaycastAll({100, 100})),
              (std::vector<std::string>{"Sibling", "Icon", "Panel"}));
}

}  // namespace
