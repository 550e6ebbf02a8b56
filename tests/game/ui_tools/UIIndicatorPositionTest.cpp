// The screen-edge indicator: a target in view sits at its projected place, one far off to the
// side is swung round towards the view, and the result always stays inside the container.
#include "game/ui_tools/UIIndicatorPosition.h"

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "game/ui_tools/CanvasExtensions.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using Kestrelan::Tools::CanvasExtensions;
using Kestrelan::Tools::UIIndicatorPosition;

class UIIndicatorPositionTest : public testing_support::EngineFixture {
protected:
    ~UIIndicatorPositionTest() override { ShutDown(); }
};

TEST_F(UIIndicatorPositionTest, SwingsFarTargetsInAndStaysInside) {
    auto* camObj = Create("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<Camera>();
    auto* canvasObj = Create("Canvas");
    canvasObj->AddComponent<RectTransform>()->sizeDelta = {540, 960};
    auto* canvas = canvasObj->AddComponent<Canvas>();
    auto* arrowObj = Create("Arrow", &canvasObj->GetTransform());
    arrowObj->AddComponent<RectTransform>()->sizeDelta = {40, 40};
    auto* target = Create("Target");
    auto* indicator = arrowObj->AddComponent<UIIndicatorPosition>();
    indicator->referencePosition = &target->GetTransform();
    Frames(1);
    ASSERT_EQ(indicator->canvas.Get(), canvas) << "the canvas above it";
    ASSERT_NE(indicator->container.Get(), nullptr);

    struct Case {
        float yawDegrees;  // the target's bearing from the view direction
        float t;           // how far it is swung round: 0 to 60 degrees, 1 from 80
    };
    for (const Case& c : {Case{30, 0}, Case{70, 0.5f}, Case{180, 1}}) {
        SCOPED_TRACE(c.yawDegrees);
        const float r = c.yawDegrees * 3.14159265f / 180;
        const Vec3 at{10 * std::sin(r), 0, 10 * std::cos(r)};
        target->GetTransform().SetPosition(at);
        Frames(1);
        const Vec3 rotated = Quat::AngleAxis(-c.yawDegrees, Vec3::Up()) * at;
        const Vec2 expected = CanvasExtensions::ClampInsideRectagle(
            CanvasExtensions::WorldToCanvas(canvas, at + rotated * c.t, cam),
            indicator->container.Get(), {40, 40});
        const Vec2 got = indicator->ClampToWindow();
        EXPECT_NEAR(got.x, expected.x, 0.5f);
        EXPECT_NEAR(got.y, expected.y, 0.5f);
        EXPECT_LE(std::fabs(got.x), 540 / 2 - 40 + 0.5f);
        EXPECT_LE(std::fabs(got.y), 960 / 2 - 40 + 0.5f);
    }
}

}  // namespace
