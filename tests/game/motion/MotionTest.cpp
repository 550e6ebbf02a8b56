// The behaviours that move and turn things: body movers, turners, the camera look-at and orbit,
// and the inverse-kinematics relay.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "game/motion/IKControl.h"
#include "game/motion/LookAtCamera.h"
#include "game/motion/RigidBodyMove.h"
#include "game/motion/RotateCameraAround.h"
#include "game/motion/RotateObject.h"
#include "game/motion/TargetLookAt.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Kestrelan::Tools;

// Builds small scenes in a live engine, adds one motion component, sets its public fields,
// advances a fixed number of frames and compares the resulting transform or body with a value
// worked out by hand. Fields are set between AddComponent and the next Frames call, so they are in
// force from the following update. Tests that loop over cases share one engine and destroy their
// objects at the end of a pass, so nothing leaks into the next.
class MotionTest : public testing_support::EngineFixture {
protected:
    // The derived destructor's body runs before the base fixture's destructor, so the engine is
    // shut down while the fixture is still whole.
    ~MotionTest() override { ShutDown(); }
    // The look-at tests never hand the camera to the component, which has to find it by itself.
    // Call this before adding LookAtCamera, because alignment is expected as soon as the component
    // is enabled.
    engine::SceneObject* MainCamera(engine::Vec3 at) {
        auto* cam = Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->GetTransform().SetPosition(at);
        return cam;
    }
    static float Yaw(const engine::Transform& t) {
        // Maps the angle into -180 to 180, so a yaw of 359.99 reads as -0.01 and comparisons near
        // 0 do not fail at the wrap.
        return std::remainder(t.EulerAngles().y, 360.f);
    }
};

TEST_F(MotionTest, RigidBodyMoveAdvancesPerStepAndStopsWhenDisabled) {
    auto* o = Create("Cart");
    auto* rb = o->AddComponent<engine::RigidBody>();
    // There is no ground here: with gravity on, the cart would fall and the standstill check after
    // disabling would fail.
    rb->SetUseGravity(false);
    o->AddComponent<engine::BoxCollider>();
    auto* move = o->AddComponent<RigidBodyMove>();
    Frames(1, 0.02);
    // Read after one frame, so start-up does not enter the five measured steps.
    const float z0 = rb->Position().z;
    Frames(5, 0.02);
    EXPECT_NEAR(rb->Position().z - z0, 5 * 0.1f, 1e-3f) << "speed 5 at 0.02 s per step: 0.1 a step";
    move->SetEnabled(false);
    // No frame has run since SetEnabled, so the body must already be non-kinematic when that call
    // returns.
    EXPECT_FALSE(rb->IsKinematic());
    const engine::Vec3 stopped = rb->Position();
    Frames(5, 0.02);
    EXPECT_NEAR(engine::Distance(rb->Position(), stopped), 0, 1e-4f);
    EXPECT_EQ(rb->Velocity(), engine::Vec3{});
    EXPECT_EQ(rb->AngularVelocity(), engine::Vec3{});
}

TEST_F(MotionTest, RotateObjectTurnsAtItsRate) {
    auto* o = Create("Fan");
    o->AddComponent<RotateObject>()->rotationSpeed = {0, 90, 0};
    // 60 frames of 1/60 s at 90 degrees a second make a quarter turn.
    Frames(60);
    EXPECT_NEAR(o->GetTransform().EulerAngles().y, 90, 0.5f);
}

TEST_F(MotionTest, TargetLookAtTurnsUnlessTheTargetIsTooClose) {
    struct Case {
        const char* name;
        engine::Vec3 target;
        bool limit;
        bool turns;
    };
    // The watcher starts at the origin facing +z, so a target on +x is a quarter turn away:
    // forward.x reaches 1 if it turned, forward.z stays 1 if it did not. Distance 10 is beyond the
    // minimum of 2, distance 1 is inside it.
    const Case cases[] = {
        {"far target, no limit", {10, 0, 0}, false, true},
        {"far target, limit", {10, 0, 0}, true, true},
        {"close target, limit", {1, 0, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* t = Create("Target");
        t->GetTransform().SetPosition(c.target);
        auto* o = Create("Watcher");
        auto* look = o->AddComponent<TargetLookAt>();
        look->target = &t->GetTransform();
        look->smooth = 60;  // all the way in one frame
        look->limitDistance = c.limit;
        look->minDistanceToLook = 2;
        Frames(1);
        const engine::Vec3 f = o->GetTransform().Forward();
        if (c.turns)
            EXPECT_NEAR(f.x, 1, 0.01f);
        else
            EXPECT_NEAR(f.z, 1, 1e-4f);
        engine::DestroyImmediate(o);
        engine::DestroyImmediate(t);
    }
}

TEST_F(MotionTest, IKControlSendsTheHandToItsTarget) {
    auto* body = Create("Body");
    auto* upper = Create("UpperArm", &body->GetTransform());
    auto* lower = Create("LowerArm", &upper->GetTransform());
    auto* hand = Create("Hand", &lower->GetTransform());
    upper->GetTransform().SetLocalPosition({0.2f, 1.4f, 0});
    // The elbow sits 0.02 in front of the shoulder, so the arm starts slightly bent. Its two bones
    // are about 0.3 long each, which gives a reach of about 0.6.
    lower->GetTransform().SetLocalPosition({0, -0.3f, 0.02f});
    hand->GetTransform().SetLocalPosition({0, -0.3f, 0});
    auto* target = Create("Cup");
    // Straight ahead of the shoulder at 0.45, within the arm's reach, so the hand can really
    // arrive.
    target->GetTransform().SetPosition({0.2f, 1.4f, 0.45f});
    auto* animator = body->AddComponent<engine::Animator>();
    animator->ikLimbs.push_back({engine::AvatarIKGoal::RightHand, &upper->GetTransform(),
                                 &lower->GetTransform(), &hand->GetTransform()});
    animator->states.push_back({"Idle", nullptr, 1, ""});
    auto* ik = body->AddComponent<IKControl>();
    ik->rightHand.target = &target->GetTransform();
    // The frame with IK off is the control: the hand hangs about 0.74 from the target, so its
    // later arrival can only come from the relay.
    ik->SetIkState(false);
    Frames(1);
    EXPECT_GT(engine::Distance(hand->GetTransform().Position(), target->GetTransform().Position()),
              0.3f);
    ik->SetIkState(true);
    Frames(1);
    EXPECT_NEAR(
        engine::Distance(hand->GetTransform().Position(), target->GetTransform().Position()), 0,
        0.01f);
    EXPECT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1);
}

TEST_F(MotionTest, LookAtCameraTurnsAboutTheVerticalOnly) {
    // The camera is 5 away and 4 up, so a full look-at would also pitch the sign by about 39
    // degrees. With justY the pitch and roll must stay 0.
    MainCamera({5, 4, 0});
    auto* sign = Create("Sign");
    auto* look = sign->AddComponent<LookAtCamera>();
    look->justY = true;
    look->useSmothRotation = false;
    Frames(2, 0.02);
    const engine::Vec3 e = sign->GetTransform().EulerAngles();
    EXPECT_NEAR(std::remainder(e.x, 360.f), 0, 0.1f);
    EXPECT_NEAR(std::remainder(e.z, 360.f), 0, 0.1f);
    EXPECT_NEAR(sign->GetTransform().Forward().x, 1, 0.01f) << "faces the camera across the ground";
}

TEST_F(MotionTest, LookAtCameraFacesTheCameraAtOnceWhenEnabledThenTurnsAFixedShareEachStep) {
    // Each physics step closes 4 x 0.02 = 8 % of what is left of the turn.
    struct Case {
        int steps;
        float yaw;  // degrees, from 90 (facing +x) towards 0 (facing +z)
    };
    // The expected yaws are about 82.8, 59.3 and 17.0 degrees. A step removes a share of the
    // remainder, so the turn slows down and does not overshoot.
    for (const Case& c : {Case{1, 90 * 0.92f}, Case{5, 90 * std::pow(0.92f, 5)},
                          Case{20, 90 * std::pow(0.92f, 20)}}) {
        SCOPED_TRACE(c.steps);
        engine::SceneObject* cam = MainCamera({5, 0, 0});
        auto* sign = Create("Sign");
        sign->AddComponent<LookAtCamera>();
        // Checked with no frame in between, so the alignment has to happen inside AddComponent.
        EXPECT_NEAR(Yaw(sign->GetTransform()), 90, 0.01f)
            << "aligned without smoothing when enabled";
        Frames(1, 0.02);
        // The camera jumps from +x to +z, which leaves the sign at 90 degrees with 0 as its new
        // goal.
        cam->GetTransform().SetPosition({0, 0, 5});
        Frames(c.steps, 0.02);
        EXPECT_NEAR(Yaw(sign->GetTransform()), c.yaw, 0.05f);
        engine::DestroyImmediate(sign);
        // Otherwise the next pass would have two objects tagged MainCamera and the sign might face
        // the old one.
        engine::DestroyImmediate(cam);
    }
}

TEST_F(MotionTest, RotateCameraAroundOrbitsItsPivotLookingAtIt) {
    struct Case {
        const char* name;
        bool pivot;
        float speed;
        int frames;  // of 1/60 s
        float degrees;
    };
    const Case cases[] = {
        {"the default speed for a second", true, 10, 60, 10},
        {"45 degrees a second for two seconds", true, 45, 120, 90},
        {"no pivot: it turns in place", false, 30, 60, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* pivot = Create("Pivot");
        pivot->GetTransform().SetPosition({1, 0, 2});
        auto* cam = Create("Orbit");
        const engine::Vec3 start{1, 3, -8};
        cam->GetTransform().SetPosition(start);
        // Facing +x also serves the case without a pivot: 30 degrees on top of 90 gives a yaw of
        // 120.
        cam->GetTransform().SetEulerAngles({0, 90, 0});  // not looking at the pivot yet
        auto* orbit = cam->AddComponent<RotateCameraAround>();
        orbit->speed = c.speed;
        if (c.pivot) orbit->objectLookAt = &pivot->GetTransform();
        Frames(c.frames);
        engine::Transform& t = cam->GetTransform();
        if (c.pivot) {
            const engine::Vec3 centre = pivot->GetTransform().Position();
            // Turns the starting offset (0, 3, -10) about the vertical through the pivot. For 90
            // degrees it becomes (-10, 3, 0), so the camera ends at (-9, 3, 2), with height and
            // distance unchanged.
            const engine::Vec3 expected =
                centre + engine::Quat::AngleAxis(c.degrees, engine::Vec3::Up()) * (start - centre);
            EXPECT_LT(engine::Distance(t.Position(), expected), 1e-3f);
            // Both vectors have length 1, so the dot product is the cosine of the angle between
            // them; the tolerance allows about 0.8 degrees.
            EXPECT_NEAR(engine::Dot(t.Forward(), (centre - t.Position()).Normalized()), 1, 1e-4f)
                << "looks at the pivot";
        } else {
            EXPECT_LT(engine::Distance(t.Position(), start), 1e-4f);
            EXPECT_NEAR(Yaw(t), std::remainder(90 + c.degrees, 360.f), 0.05f);
        }
        engine::DestroyImmediate(cam);
        engine::DestroyImmediate(pivot);
    }
}

}  // namespace
