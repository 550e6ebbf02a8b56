// Rectangle sizes from anchors: a root is its sizeDelta, a child spans its anchors of the
// parent plus its sizeDelta.
#include "ui/RectTransform.h"

#include "ui/Canvas.h"
#include "support/EngineFixture.h"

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

}  // namespace
