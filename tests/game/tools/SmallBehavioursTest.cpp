// The small tool behaviours: body movers, turners, random pickers, the grid builder, the
// inverse-kinematics relay and the keep-awake switch.
#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/EngineFixture.h"
#include "game/tools/GridGenerator.h"
#include "game/tools/IKControl.h"
#include "game/tools/LookAtCamera.h"
#include "game/tools/NeverSleep.h"
#include "game/tools/PlayRandomClip.h"
#include "game/tools/RandomObj.h"
#include "game/tools/RigidBodyMove.h"
#include "game/tools/RotateObject.h"
#include "game/tools/TargetLookAt.h"

namespace {

using namespace Kestrelan::Tools;

class SmallBehavioursTest : public testing_support::EngineFixture {
protected:
    ~SmallBehavioursTest() override { ShutDown(); }
};

TEST_F(SmallBehavioursTest, RigidBodyMoveAdvancesPerStepAndStopsWhenDisabled) {
    auto* o = Create("Cart");
    auto* rb = o->AddComponent<engine::RigidBody>();
    rb->SetUseGravity(false);
    o->AddComponent<engine::BoxCollider>();
    auto* move = o->AddComponent<RigidBodyMove>();
    Frames(1, 0.02);
    const float z0 = rb->Position().z;
    Frames(5, 0.02);
    EXPECT_NEAR(rb->Position().z - z0, 5 * 0.1f, 1e-3f) << "speed 5 at 0.02 s per step: 0.1 a step";
    move->SetEnabled(false);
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
        if (c.turns) EXPECT_NEAR(f.x, 1, 0.01f);
        else EXPECT_NEAR(f.z, 1, 1e-4f);
        engine::DestroyImmediate(o);
        engine::DestroyImmediate(t);
    }
}

TEST_F(SmallBehavioursTest, RandomObjLeavesExactlyOneActive) {
    auto* o = Create("Picker");
    auto* pick = o->AddComponent<RandomObj>();
    for (int i = 0; i < 3; ++i) pick->objs.emplace_back(Create("Option", &o->GetTransform()));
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
    const engine::Vec3 expected[] = {{-0.5f, 0, -1}, {-0.5f, 0, 0}, {-0.5f, 0, 1}, {0.5f, 0, -1}, {0.5f, 0, 0}, {0.5f, 0, 1}};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(grid->gridItems[i]->GetTransform().LocalPosition(), expected[i]);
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
    upper->GetTransform().SetLocalPosition({0.2f, 1.4f, 0});
    lower->GetTransform().SetLocalPosition({0, -0.3f, 0.02f});
    hand->GetTransform().SetLocalPosition({0, -0.3f, 0});
    auto* target = Create("Cup");
    target->GetTransform().SetPosition({0.2f, 1.4f, 0.45f});
    auto* animator = body->AddComponent<engine::Animator>();
    animator->ikLimbs.push_back({engine::AvatarIKGoal::RightHand, &upper->GetTransform(), &lower->GetTransform(),
                                 &hand->GetTransform()});
    animator->states.push_back({"Idle", nullptr, 1, ""});
    auto* ik = body->AddComponent<IKControl>();
    ik->rightHand.target = &target->GetTransform();
    ik->SetIkState(false);
    Frames(1);
    EXPECT_GT(engine::Distance(hand->GetTransform().Position(), target->GetTransform().Position()), 0.3f);
    ik->SetIkState(true);
    Frames(1);
    EXPECT_NEAR(engine::Distance(hand->GetTransform().Position(), target->GetTransform().Position()), 0, 0.01f);
    EXPECT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1);
}

TEST_F(SmallBehavioursTest, LookAtCameraTurnsAboutTheVerticalOnly) {
    auto* cam = Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->GetTransform().SetPosition({5, 4, 0});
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

TEST_F(SmallBehavioursTest, PlayRandomClipNeverDrawsTheLastOfSeveral) {
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        auto* o = Create("Speaker");
        auto* source = o->AddComponent<engine::AudioSource>();
        auto* play = o->AddComponent<PlayRandomClip>();
        play->playOnStart = false;
        for (int i = 0; i < n; ++i) {
            clips.push_back(std::make_unique<engine::AudioClip>());
            play->clips.emplace_back(clips.back().get());
        }
        Frames(1);
        for (int k = 0; k < 20; ++k) {
            play->Play();
            if (n == 1) EXPECT_EQ(source->clip.Get(), play->clips[0].Get());
            else EXPECT_NE(source->clip.Get(), play->clips.back().Get());
        }
        engine::DestroyImmediate(o);
    }
}

TEST_F(SmallBehavioursTest, NeverSleepKeepsTheScreenOn) {
    const int before = engine::Screen::SleepTimeout();
    Create("Awake")->AddComponent<NeverSleep>();
    EXPECT_EQ(engine::Screen::SleepTimeout(), -1);
    engine::Screen::SetSleepTimeout(before);
}

}  // namespace
