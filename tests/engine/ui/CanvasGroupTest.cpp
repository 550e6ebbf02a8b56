// Canvas groups multiply their opacity down the hierarchy and can be faded by tweens.
#include "engine/ui/CanvasGroup.h"

#include "engine/tween/Tweens.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using namespace engine;

// Checks how canvas groups dim what lies below them and how a tween can drive that. A picture's
// effective alpha is its own colour alpha times the alpha of the enabled groups on it and its
// ancestors, so changing a group shows in the picture without touching its colour. The fade tests
// change the group through a tween and step frames to see the result.
class CanvasGroupTest : public testing_support::UIFixture {};

TEST_F(CanvasGroupTest, EffectiveAlphaIsTheProductDownTheHierarchy) {
    Canvas* canvas = MakeCanvas();
    SceneObject* outer = Panel(canvas, "Outer", 0, 0, 100, 100);
    SceneObject* inner = Panel(outer->GetComponent<RectTransform>(), "Inner", 0, 0, 100, 100);
    Picture* picture = Widget(inner->GetComponent<RectTransform>(), "Picture", 0, 0, 10, 10);
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    auto* ownGroup = picture->Owner()->AddComponent<CanvasGroup>();

    struct Case {
        float outer, inner, own, picture;
        bool innerEnabled;
        float want;
    } cases[] = {
        {1, 1, 1, 1, true, 1},
        {0.5f, 0.5f, 1, 1, true, 0.25f},
        {0.5f, 0.5f, 0.5f, 0.5f, true, 0.0625f},
        {0.5f, 0.1f, 1, 1, false, 0.5f},  // a disabled group does not count
        {0, 1, 1, 1, true, 0},
        {2, 1, 1, 1, true, 1},  // alphas are read as 0..1
    };
    for (const Case& c : cases) {
        outerGroup->alpha = c.outer;
        innerGroup->alpha = c.inner;
        // Written for each case, so the disabled state of one row does not carry over to the next.
        innerGroup->SetEnabled(c.innerEnabled);
        ownGroup->alpha = c.own;
        picture->color.a = c.picture;
        EXPECT_FLOAT_EQ(picture->EffectiveAlpha(), c.want)
            << c.outer << " " << c.inner << " " << c.own << " " << c.picture;
        EXPECT_FLOAT_EQ(picture->EffectiveColor().a, c.want);
    }
}

TEST_F(CanvasGroupTest, AFadeTweenDrivesTheGroup) {
    Canvas* canvas = MakeCanvas();
    SceneObject* bar = Panel(canvas, "Bar", 0, 0, 100, 100);
    Picture* icon = Widget(bar->GetComponent<RectTransform>(), "Icon", 0, 0, 10, 10);
    icon->color.a = 0.5f;
    auto* group = bar->AddComponent<CanvasGroup>();
    bool done = false;
    Tweens::Fade(*group, 0, 1).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    // Half of the 1 s fade: the group is at 0.5 and the icon, with its own 0.5, shows 0.25.
    Frames(30);
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(icon->EffectiveAlpha(), 0.25f, 1e-4f);
    Frames(30);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FLOAT_EQ(icon->EffectiveAlpha(), 0);
}

TEST_F(CanvasGroupTest, ADestroyedGroupEndsItsFadeQuietly) {
    Canvas* canvas = MakeCanvas();
    auto* group = Panel(canvas, "Bar", 0, 0, 100, 100)->AddComponent<CanvasGroup>();
    bool completed = false;
    Tweens::Fade(*group, 0, 1).OnComplete([&] { completed = true; });
    Frames(10);
    // Removes the component and not its object. The fade is 10 frames into its 60 here, and the 60
    // frames that follow would be enough to complete it if it were still running.
    Destroy(group);
    Frames(60);
    EXPECT_FALSE(completed);
}

}  // namespace
