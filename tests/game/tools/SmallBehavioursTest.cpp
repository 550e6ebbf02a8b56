// The small tool behaviours: body movers, turners, random pickers, the grid builder, the
// inverse-kinematics relay and the keep-awake switch.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/tools/GridGenerator.h"
#include "game/tools/IKControl.h"
#include "game/tools/LookAtCamera.h"
#include "game/tools/NeverSleep.h"
#include "game/tools/PlayRandomClip.h"
#include "game/tools/RandomGreetingMsg.h"
#include "game/tools/RandomObj.h"
#include "game/tools/RigidBodyMove.h"
#include "game/tools/RotateCameraAround.h"
#include "game/tools/RotateObject.h"
#include "game/tools/TargetLookAt.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Kestrelan::Tools;

class SmallBehavioursTest : public testing_support::EngineFixture {
protected:
    ~SmallBehavioursTest() override { ShutDown(); }
    // The tests do not hand this camera to LookAtCamera, which has to find it by itself. A test
    // that makes several in a loop destroys each one before the next.
    engine::SceneObject* MainCamera(engine::Vec3 at) {
        auto* cam = Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->GetTransform().SetPosition(at);
        return cam;
    }
    // Folds the angle into -180 to 180, so a yaw of 359.9 reads as -0.1 and can be compared with 0
    // by a small tolerance.
    static float Yaw(const engine::Transform& t) {
        return std::remainder(t.EulerAngles().y, 360.f);
    }
};

TEST_F(SmallBehavioursTest, RigidBodyMoveAdvancesPerStepAndStopsWhenDisabled) {
    auto* o = Create("Cart");
    auto* rb = o->AddComponent<engine::RigidBody>();
    // Once the mover is disabled the body is no longer kinematic, and gravity would pull it away
    // from the position checked below.
    rb->SetUseGravity(false);
    o->AddComponent<engine::BoxCollider>();
    auto* move = o->AddComponent<RigidBodyMove>();
    // This first frame gets the start-up out of the way, so z0 is taken with the mover already
    // running and the next five steps are full ones: 5 x 0.1 = 0.5.
    Frames(1, 0.02);
    const float z0 = rb->Position().z;
    Frames(5, 0.02);
    EXPECT_NEAR(rb->Position().z - z0, 5 * 0.1f, 1e-3f) << "speed 5 at 0.02 s per step: 0.1 a step";
    move->SetEnabled(false);
    // Disabling hands the body back to the physics with both velocities at zero; any speed left
    // over would let it drift during the next five frames.
    EXPECT_FALSE(rb->IsKinematic());
    const engine::Vec3 stopped = rb->Position();
    Frames(5, 0.02);
    EXPECT_NEAR(engine::Distance(rb->Position(), stopped), 0, 1e-4f);
    EXPECT_EQ(rb->Velocity(), engine::Vec3{});
    EXPECT_EQ(rb->AngularVelocity(), engine::Vec3{});
}

TEST_F(SmallBehavioursTest, RotateObjectTurnsAtItsRate) {
    auto* o = Create("Fan");
    o->AddComponent<RotateObject>()->rotationSpeed = {0, 90, 0};
    // Sixty frames of 1/60 s make one second, hence 90 degrees.
    Frames(60);
    EXPECT_NEAR(o->GetTransform().EulerAngles().y, 90, 0.5f);
}

TEST_F(SmallBehavioursTest, TargetLookAtTurnsUnlessTheTargetIsTooClose) {
    struct Case {
        const char* name;
        engine::Vec3 target;
        bool limit;
        bool turns;
    };
    // The watcher starts at the origin facing +z and the targets lie along +x, so a turn shows as
    // forward x near 1 and no turn as forward z still 1. With the minimum of 2, a target 10 away
    // is followed and one 1 away is not.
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
        // The share turned per frame is smooth times the frame time: 60 x 1/60 = 1.
        look->smooth = 60;  // all the way in one frame
        look->limitDistance = c.limit;
        look->minDistanceToLook = 2;
        Frames(1);
        const engine::Vec3 f = o->GetTransform().Forward();
        if (c.turns)
            EXPECT_NEAR(f.x, 1, 0.01f);
        else
            EXPECT_NEAR(f.z, 1, 1e-4f);
        // Both objects go before the next case, so no earlier watcher keeps running beside the new
        // one.
        engine::DestroyImmediate(o);
        engine::DestroyImmediate(t);
    }
}

TEST_F(SmallBehavioursTest, RandomObjLeavesExactlyOneActive) {
    auto* o = Create("Picker");
    auto* pick = o->AddComponent<RandomObj>();
    for (int i = 0; i < 3; ++i) pick->objs.emplace_back(Create("Option", &o->GetTransform()));
    // The choice is made when the component starts, so one frame is needed. Which option wins does
    // not matter to the count, so the generator is not seeded.
    Frames(1);
    int active = 0;
    for (auto& x : pick->objs) active += x->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
}

TEST_F(SmallBehavioursTest, GridGeneratorCentresItsBlocks) {
    auto* tpl = Create("Block");
    auto* o = Create("Grid");
    auto* grid = o->AddComponent<GridGenerator>();
    grid->gridBlockTemplate = tpl;
    grid->gridSize = {2, 1, 3};
    grid->gridOffset = {1, 1, 1};
    grid->centerPivot = true;
    grid->GenerateGrid();
    ASSERT_EQ(grid->gridItems.size(), 6u);
    // Along each axis a block sits at (index - (count - 1) / 2) x offset: two blocks give -0.5 and
    // 0.5, one gives 0, three give -1, 0 and 1. The z index changes faster than the x index, and
    // gridItems is in that order.
    const engine::Vec3 expected[] = {{-0.5f, 0, -1}, {-0.5f, 0, 0}, {-0.5f, 0, 1},
                                     {0.5f, 0, -1},  {0.5f, 0, 0},  {0.5f, 0, 1}};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(grid->gridItems[i]->GetTransform().LocalPosition(), expected[i]);
    // Without the replacement there would be 12 children here. The template is not a child of the
    // grid, so it does not enter the counts.
    grid->GenerateGrid();  // a second run replaces the blocks
    EXPECT_EQ(o->GetTransform().ChildCount(), 6u);
    grid->ClearGrid();
    EXPECT_EQ(o->GetTransform().ChildCount(), 0u);
}

TEST_F(SmallBehavioursTest, IKControlSendsTheHandToItsTarget) {
    auto* body = Create("Body");
    auto* upper = Create("UpperArm", &body->GetTransform());
    auto* lower = Create("LowerArm", &upper->GetTransform());
    auto* hand = Create("Hand", &lower->GetTransform());
    // Upper and lower arm are each about 0.3 long, so the hand reaches about 0.6 from the
    // shoulder. The target is 0.45 straight ahead of the shoulder, within reach, so the hand can
    // be expected to arrive within 0.01.
    upper->GetTransform().SetLocalPosition({0.2f, 1.4f, 0});
    lower->GetTransform().SetLocalPosition({0, -0.3f, 0.02f});
    hand->GetTransform().SetLocalPosition({0, -0.3f, 0});
    auto* target = Create("Cup");
    target->GetTransform().SetPosition({0.2f, 1.4f, 0.45f});
    auto* animator = body->AddComponent<engine::Animator>();
    animator->ikLimbs.push_back({engine::AvatarIKGoal::RightHand, &upper->GetTransform(),
                                 &lower->GetTransform(), &hand->GetTransform()});
    animator->states.push_back({"Idle", nullptr, 1, ""});
    auto* ik = body->AddComponent<IKControl>();
    ik->rightHand.target = &target->GetTransform();
    // The first frame runs with the relay off, to show that the arm does not get there by itself:
    // at rest the hand is about 0.74 from the target. Otherwise the second check could pass
    // without any inverse kinematics.
    ik->SetIkState(false);
    Frames(1);
    EXPECT_GT(engine::Distance(hand->GetTransform().Position(), target->GetTransform().Position()),
              0.3f);
    ik->SetIkState(true);
    Frames(1);
    EXPECT_NEAR(
        engine::Distance(hand->GetTransform().Position(), target->GetTransform().Position()), 0,
        0.01f);
    // The full weight has to arrive at the animator; a partial one would leave the hand between
    // its rest pose and the target.
    EXPECT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1);
}

TEST_F(SmallBehavioursTest, LookAtCameraTurnsAboutTheVerticalOnly) {
    // The camera is above the sign as well as beside it. Facing it fully would tilt the sign by
    // about 39 degrees (4 up over 5 across), so level x and z angles show that the height is
    // ignored.
    MainCamera({5, 4, 0});
    auto* sign = Create("Sign");
    auto* look = sign->AddComponent<LookAtCamera>();
    look->justY = true;
    // Turning in one go keeps the result independent of the number of steps.
    look->useSmothRotation = false;
    Frames(2, 0.02);
    const engine::Vec3 e = sign->GetTransform().EulerAngles();
    EXPECT_NEAR(std::remainder(e.x, 360.f), 0, 0.1f);
    EXPECT_NEAR(std::remainder(e.z, 360.f), 0, 0.1f);
    EXPECT_NEAR(sign->GetTransform().Forward().x, 1, 0.01f) << "faces the camera across the ground";
}

TEST_F(SmallBehavioursTest,
       LookAtCameraFacesTheCameraAtOnceWhenEnabledThenTurnsAFixedShareEachStep) {
    // Each physics step closes 4 x 0.02 = 8 % of what is left of the turn.
    struct Case {
        int steps;
        float yaw;  // degrees, from 90 (facing +x) towards 0 (facing +z)
    };
    // The shares compound: one step leaves 82.8 degrees, five leave about 59.3 and twenty about
    // 17.0. A fixed angle per step would take off 7.2 degrees each time and reach 0 within 13
    // steps.
    for (const Case& c : {Case{1, 90 * 0.92f}, Case{5, 90 * std::pow(0.92f, 5)},
                          Case{20, 90 * std::pow(0.92f, 20)}}) {
        SCOPED_TRACE(c.steps);
        engine::SceneObject* cam = MainCamera({5, 0, 0});
        auto* sign = Create("Sign");
        sign->AddComponent<LookAtCamera>();
        // No frame has run yet, so this alignment comes from adding the enabled component and not
        // from the smoothed turning.
        EXPECT_NEAR(Yaw(sign->GetTransform()), 90, 0.01f)
            << "aligned without smoothing when enabled";
        // Runs with the camera still in place, so the yaw stays at 90 and the steps counted below
        // start from the full turn.
        Frames(1, 0.02);
        cam->GetTransform().SetPosition({0, 0, 5});
        Frames(c.steps, 0.02);
        EXPECT_NEAR(Yaw(sign->GetTransform()), c.yaw, 0.05f);
        engine::DestroyImmediate(sign);
        // The old camera must go too, or the next case would have two tagged main cameras and the
        // sign could follow the wrong one.
        engine::DestroyImmediate(cam);
    }
}

TEST_F(SmallBehavioursTest, RotateCameraAroundOrbitsItsPivotLookingAtIt) {
    struct Case {
        const char* name;
        bool pivot;
        float speed;
        int frames;  // of 1/60 s
        float degrees;
    };
    // The expected angle is speed x frames / 60: 10 x 60 / 60 = 10, 45 x 120 / 60 = 90 and 30 x 60
    // / 60 = 30.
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
        cam->GetTransform().SetEulerAngles({0, 90, 0});  // not looking at the pivot yet
        auto* orbit = cam->AddComponent<RotateCameraAround>();
        orbit->speed = c.speed;
        if (c.pivot) orbit->objectLookAt = &pivot->GetTransform();
        Frames(c.frames);
        engine::Transform& t = cam->GetTransform();
        if (c.pivot) {
            const engine::Vec3 centre = pivot->GetTransform().Position();
            // The path of many small turns must end where one single turn about the vertical axis
            // through the pivot would. For 90 degrees the offset (0, 3, -10) becomes (-10, 3, 0),
            // which puts the camera at (-9, 3, 2), its height unchanged.
            const engine::Vec3 expected =
                centre + engine::Quat::AngleAxis(c.degrees, engine::Vec3::Up()) * (start - centre);
            EXPECT_LT(engine::Distance(t.Position(), expected), 1e-3f);
            // Both vectors have length 1, so their dot product is 1 only when they point the same
            // way. The camera began turned away, so this shows that the component aims it.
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

TEST_F(SmallBehavioursTest, RandomGreetingMsgShowsAnyOfItsGreetingsEachTimeItIsEnabled) {
    // A fixed seed makes the 60 picks repeatable, so the test cannot fail now and then by bad
    // luck.
    engine::Random::InitState(11);
    auto* o = Create("Greeting");
    auto* label = o->AddComponent<engine::Text>();
    auto* greet = o->AddComponent<RandomGreetingMsg>();
    greet->txtMsg = label;
    greet->greetingMsg = {"Hello", "Welcome back", "Ready?"};
    std::set<std::string> shown;
    for (int i = 0; i < 60; ++i) {
        // A greeting is picked on enabling, so each round switches the component off first. The
        // label and the list are filled in after the component was added, so what is collected
        // comes from these later picks.
        greet->SetEnabled(false);
        greet->SetEnabled(true);
        shown.insert(label->text);
    }
    // Equal sets mean that each greeting appeared and nothing else did; a range that stopped one
    // short would miss "Ready?".
    EXPECT_EQ(shown, (std::set<std::string>{"Hello", "Welcome back", "Ready?"}))
        << "the last greeting too";
}

// Every clip can be drawn, and the draws are those of the shared generator as seeded: starting
// a speaker does not reseed it, so a seeded run picks the same clips every time.
TEST_F(SmallBehavioursTest, PlayRandomClipDrawsEveryClipFromTheSeededSharedGenerator) {
    // The generator is shared by the whole process. The destructor reseeds it on every way out of
    // the test, so later tests do not inherit this seed.
    struct Restore {
        ~Restore() { engine::Random::InitState(0); }
    } restore;
    // Owns the clips for the whole test, beyond the speakers that point at them. Growing the
    // vector moves the owners and not the clips, so pointers handed out earlier stay valid.
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
    constexpr int kPlays = 60;  // the one at start, then the calls
    constexpr uint32_t kSeed = 20240611;
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        std::vector<std::vector<int>> runs;
        for (int run = 0; run < 2; ++run) {
            // Seeding before the speaker is created means that a reseed or an extra draw during
            // its creation or start would show up as a different sequence.
            engine::Random::InitState(kSeed);
            auto* o = Create("Speaker");
            auto* source = o->AddComponent<engine::AudioSource>();
            auto* play = o->AddComponent<PlayRandomClip>();
            for (int i = 0; i < n; ++i) {
                clips.push_back(std::make_unique<engine::AudioClip>());
                play->clips.emplace_back(clips.back().get());
            }
            // Finds the picked clip by comparing pointers. The -1 for no match cannot equal any
            // value in the reference sequence, so a play that sets no clip fails the comparison
            // below.
            auto drawn = [&] {
                for (int i = 0; i < n; ++i)
                    if (source->clip.Get() == play->clips[i].Get()) return i;
                return -1;
            };
            std::vector<int> picks;
            Frames(1);  // starts and plays once
            picks.push_back(drawn());
            while (static_cast<int>(picks.size()) < kPlays) {
                play->Play();
                picks.push_back(drawn());
            }
            runs.push_back(picks);
            engine::DestroyImmediate(o);
        }
        EXPECT_EQ(runs[0], runs[1]) << "the same seed draws the same clips";
        // Builds the reference from the same seed with bare draws from 0 to n - 1, one per play.
        // Equality therefore also shows that a play takes exactly one draw; with one clip all the
        // values are 0, so only the longer lists reveal this.
        engine::Random::InitState(kSeed);
        std::vector<int> straight;
        for (int i = 0; i < kPlays; ++i) straight.push_back(engine::Random::Range(0, n));
        EXPECT_EQ(runs[0], straight) << "the draws follow the seeded generator, unreseeded";
        // Equal runs alone do not prove that each clip is used, so each index is looked for, the
        // last one included.
        for (int i = 0; i < n; ++i)
            EXPECT_NE(std::count(runs[0].begin(), runs[0].end(), i), 0)
                << "clip " << i << " of " << n;
    }
}

TEST_F(SmallBehavioursTest, NeverSleepKeepsTheScreenOn) {
    // The timeout belongs to the process, so the old value is kept and put back at the end.
    const int before = engine::Screen::SleepTimeout();
    Create("Awake")->AddComponent<NeverSleep>();
    // No frame has been run, so adding the component must be enough to set the value.
    EXPECT_EQ(engine::Screen::SleepTimeout(), -1);
    engine::Screen::SetSleepTimeout(before);
}

}  // namespace
