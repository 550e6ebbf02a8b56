// Camera projections on a 400 x 200 screen: world to viewport and back, screen rays, the
// orthographic view, and which camera is the main one.
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

#include "engine/platform/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::EngineFixture;

// A 400 x 200 screen has an aspect of 2, which the expected numbers below depend on. The size is
// static state, so the destructor sets 540 x 960 for whatever runs next.
class CameraTest : public EngineFixture {
protected:
    CameraTest() { Screen::SetSize(400, 200); }
    ~CameraTest() override { Screen::SetSize(540, 960); }

    // With no angles given the camera looks along +Z. The default tag makes it a candidate for
    // Camera::Main, so tests about that choice pass another tag where they need one.
    Camera* MakeCamera(Vec3 at, Vec3 euler = {}, const char* tag = "MainCamera") {
        auto* o = Create("Camera");
        o->SetTag(tag);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetEulerAngles(euler);
        auto* c = o->AddComponent<Camera>();
        c->fieldOfView = 90;  // tan(45) = 1: the view is as high as it is deep
        return c;
    }
};

// Rotations and projections round, so the parts are compared within 1e-4 rather than exactly.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(CameraTest, PerspectiveViewportPointsRoundTrip) {
    // The viewport's z is the distance along the view direction. At depth 10 the half height is 10
    // and, with aspect 2, the half width is 20, so x = 20 lands on 1. In the last row the depth is
    // 5 and the half width 10; a point 5 to the left lands on 0.5 - 5 / 20 = 0.25.
    struct Case {
        const char* what;
        Vec3 cameraAt, cameraEuler, world, viewport;
    } cases[] = {
        {"centre", {0, 0, -10}, {}, {0, 0, 0}, {0.5f, 0.5f, 10}},
        {"top edge", {0, 0, -10}, {}, {0, 10, 0}, {0.5f, 1, 10}},
        {"right edge (aspect 2)", {0, 0, -10}, {}, {20, 0, 0}, {1, 0.5f, 10}},
        {"bottom-left corner", {0, 0, -10}, {}, {-20, -10, 0}, {0, 0, 10}},
        {"behind the camera", {0, 0, -10}, {}, {0, 0, -15}, {0.5f, 0.5f, -5}},
        // Turned to look along +X: its right is -Z, so +Z is to the left.
        {"turned, ahead", {0, 0, 0}, {0, 90, 0}, {5, 0, 0}, {0.5f, 0.5f, 5}},
        {"turned, left", {0, 0, 0}, {0, 90, 0}, {5, 0, 5}, {0.25f, 0.5f, 5}},
    };
    for (const auto& c : cases) {
        Camera* cam = MakeCamera(c.cameraAt, c.cameraEuler);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport, c.what);
        // Screen points are viewport points scaled by the screen size, with the depth unchanged.
        ExpectNear(cam->WorldToScreenPoint(c.world),
                   {c.viewport.x * 400, c.viewport.y * 200, c.viewport.z}, c.what);
        // Only points in front of the camera are taken back to the world; the case behind it has
        // depth -5.
        if (c.viewport.z > 0) ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world, c.what);
        DestroyImmediate(cam->Owner());
    }
}

TEST_F(CameraTest, ScreenRaysStartOnTheNearPlaneAndPassThroughTheirPoint) {
    Camera* cam = MakeCamera({1, 2, 3}, {0, 90, 0});
    cam->nearClipPlane = 0.5f;
    Ray centre = cam->ScreenPointToRay({200, 100, 0});
    // The camera looks along +X from x = 1 and the near plane is 0.5 away, hence 1.5.
    ExpectNear(centre.origin, {1.5f, 2, 3}, "origin");
    ExpectNear(centre.direction, {1, 0, 0}, "direction");
    Ray corner = cam->ScreenPointToRay({0, 0, 0});
    Vec3 far = cam->ViewportToWorldPoint({0, 0, 8});
    // The point is taken as far along the ray as the far corner is from its origin, so the two
    // meet only if the direction is right.
    Vec3 along = corner.GetPoint(Distance(corner.origin, far));
    ExpectNear(along, far, "a corner ray passes through the corner of every depth");

    cam->orthographic = true;
    cam->orthographicSize = 5;
    Ray ortho = cam->ScreenPointToRay({400, 200, 0});
    ExpectNear(ortho.direction, {1, 0, 0}, "orthographic rays run along forward");
    // The ray starts on the near plane, so projecting its origin back gives the corner it was
    // asked for with depth 0.5.
    ExpectNear(cam->WorldToViewportPoint(ortho.origin), {1, 1, 0.5f}, "from the top-right corner");
}

TEST_F(CameraTest, OrthographicIgnoresDepth) {
    Camera* cam = MakeCamera({0, 0, -10});
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // A size of 5 is half the height, and aspect 2 makes half the width 10, so (10, 5) is the
    // corner. The depths are 3 + 10 and 90 + 10.
    ExpectNear(cam->WorldToViewportPoint({10, 5, 3}), {1, 1, 13}, "corner");
    ExpectNear(cam->WorldToViewportPoint({10, 5, 90}), {1, 1, 100}, "same corner further away");
}

// Three cameras fail for one reason each: wrong tag, inactive object, disabled component. Main
// must pass over them all and return null before a usable one is made.
TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    MakeCamera({}, {}, "Untagged");
    Camera* off = MakeCamera({});
    off->Owner()->SetActive(false);
    Camera* disabled = MakeCamera({});
    disabled->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* main = MakeCamera({});
    // A second usable camera, made later, shows that the first is chosen and gives Main a
    // successor once that one is destroyed.
    MakeCamera({});
    EXPECT_EQ(Camera::Main(), main);
    DestroyImmediate(main->Owner());
    EXPECT_NE(Camera::Main(), nullptr) << "the next tagged camera takes over";
}

}  // namespace

namespace {

class CameraFollowTest : public testing_support::EngineFixture {};

TEST_F(CameraFollowTest, MainCameraTakesTheHighestPriorityVirtualCamera) {
    auto* main = Create("Main");
    main->SetTag("MainCamera");
    auto* cam = main->AddComponent<engine::Camera>();
    auto* low = Create("Low");
    low->GetTransform().SetPosition({1, 0, 0});
    low->AddComponent<engine::VirtualCamera>()->priority = 5;
    auto* high = Create("High");
    high->GetTransform().SetPosition({0, 3, -8});
    auto* vc = high->AddComponent<engine::VirtualCamera>();
    vc->priority = 20;
    vc->fieldOfView = 45;
    // The main camera is placed while a frame runs, so changes to virtual cameras are checked only
    // after Frames.
    Frames(1);
    EXPECT_EQ(main->GetTransform().Position(), (engine::Vec3{0, 3, -8}));
    EXPECT_EQ(cam->fieldOfView, 45);
    // A shaking noise moves the camera off its framing; a silent one does not.
    auto* noise = high->AddComponent<engine::CameraNoise>();
    // The noise has no gain set yet, and the position is still compared exactly.
    Frames(1);
    EXPECT_EQ(main->GetTransform().Position(), (engine::Vec3{0, 3, -8}));
    noise->amplitudeGain = 6;
    Frames(3);
    // Only some movement is required, since the amount depends on the noise.
    EXPECT_GT(engine::Distance(main->GetTransform().Position(), {0, 3, -8}), 1e-3f);
    // With the higher priority gone the camera goes to Low, exactly, so no shake is carried over.
    high->SetActive(false);
    Frames(1);
    EXPECT_EQ(main->GetTransform().Position(), (engine::Vec3{1, 0, 0}));

    // Equal priorities: the first in scene order, also after it was switched off and on.
    auto* tie = Create("Tie");
    tie->GetTransform().SetPosition({2, 0, 0});
    tie->AddComponent<engine::VirtualCamera>()->priority = 5;
    // Switching Low off and on makes Tie the one that has been active longer. A choice by time of
    // activation would now pick Tie, while scene order still gives Low.
    low->SetActive(false);
    low->SetActive(true);
    Frames(1);
    EXPECT_EQ(main->GetTransform().Position(), (engine::Vec3{1, 0, 0}));
}

}  // namespace
