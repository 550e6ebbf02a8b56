/*
 * Checks how bodies answer to changes of gravity, motion type and layer, how their pose relates to
 * the centre of mass, and whether creating a body together with its colliders matches adding them
 * one by one. The fixture tests place bodies in a shared world member, run a number of steps and
 * compare poses. The last test builds two worlds of its own and steps them side by side.
 */
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

TEST_F(PhysicsFixture, GravityChangeReachesASleepingBody) {
    Ground();
    const BodyId box = Box({0, 0.5f, 0});
    Steps(200);
    // The rest of the test means nothing with a box that is still awake, so it stops here if 200
    // steps were too few.
    ASSERT_TRUE(world->IsSleeping(box));
    const float restY = world->GetPose(box).position.y;
    // Gravity now points up, so a box that slept on would stay at restY.
    world->SetGravity({0, 5, 0});
    Steps(25);
    EXPECT_FALSE(world->IsSleeping(box));
    EXPECT_GT(world->GetPose(box).position.y, restY + 0.5f);
}

TEST_F(PhysicsFixture, PoseIsTheOwnerTransformNotTheCentreOfMass) {
    // Without gravity nothing pushes the body, so its pose must hold through the ten steps at the
    // end.
    ZeroGravity();
    BodyDesc d;
    d.pose.position = {1, 2, 3};
    d.pose.rotation = Quat::AngleAxis(90, {0, 1, 0});
    const BodyId body = world->CreateBody(d);
    ColliderDesc big = ColliderDesc::Box({1, 1, 1});
    big.localPose.position = {1, 0, 0};
    ColliderDesc small = ColliderDesc::Box({1, 1, 1});
    small.localPose.position = {-1, 0, 0};
    small.size = {0.5f, 1, 1};
    world->AddCollider(body, big);
    world->AddCollider(body, small);

    const Pose p = world->GetPose(body);
    EXPECT_NEAR(p.position.x, 1, 1e-5f);
    EXPECT_NEAR(p.position.y, 2, 1e-5f);
    EXPECT_NEAR(p.position.z, 3, 1e-5f);
    // Volumes 1 and 0.5 at local x = +1 and -1: centre of mass at local x = 1/3, which the
    // 90 degree turn about Y puts at world z = -1/3.
    const Vec3 com = world->GetCenterOfMass(body);
    EXPECT_NEAR(com.x, 1, 1e-4f);
    EXPECT_NEAR(com.z, 3 - 1.f / 3, 1e-4f);
    Steps(10);
    EXPECT_NEAR(world->GetPose(body).position.x, 1, 1e-5f);
    EXPECT_NEAR(world->GetPose(body).rotation.y, p.rotation.y, 1e-5f);
}

TEST_F(PhysicsFixture, KinematicBodiesPushAndSwitchToDynamic) {
    Ground();
    const BodyId pusher = Body(MotionType::Kinematic, {-2, 0.5f, 0}, ColliderDesc::Box({1, 1, 1}));
    const BodyId box = Box({0, 0.5f, 0});
    for (int i = 0; i < 50; ++i) {
        // The target is set before each Step. It advances by 0.04 and at i = 49 reaches -2 + 0.04
        // * 50 = 0. The pusher's front face is then at x = 0.5, which drives a box of the same
        // size to about 1.
        world->MoveKinematic(pusher, {{-2 + 0.04f * float(i + 1), 0.5f, 0}, {}});
        world->Step();
    }
    EXPECT_NEAR(world->GetPose(pusher).position.x, 0, 1e-4f);
    EXPECT_GT(world->GetPose(box).position.x, 0.9f);

    const BodyId floating = Body(MotionType::Kinematic, {5, 3, 0}, ColliderDesc::Sphere(0.5f));
    Steps(10);
    // Compared exactly: gravity must not move a kinematic body at all.
    EXPECT_EQ(world->GetPose(floating).position.y, 3);
    world->SetMotionType(floating, MotionType::Dynamic);
    Steps(10);
    EXPECT_LT(world->GetPose(floating).position.y, 2.9f);
}

TEST_F(PhysicsFixture, LayerChangeDropsExistingPairs) {
    Ground(0);
    world->SetLayerCollision(0, 5, false);
    const BodyId box = Box({0, 0.5f, 0});
    Steps(20);
    const float restY = world->GetPose(box).position.y;
    EXPECT_NEAR(restY, 0.5f, 0.02f);
    // The box already rests on the ground when its layer changes, so the existing contact has to
    // go; if it stayed, the box would be held up.
    world->SetLayer(box, 5);
    Steps(20);
    EXPECT_LT(world->GetPose(box).position.y, restY - 0.5f);
}

}  // namespace
}  // namespace engine::physics::test

namespace engine::physics::test {
namespace {

// A body made with its colliders in one call behaves as one whose colliders came one by one.
TEST(BodyBatchTest, BodyWithItsCollidersMatchesOneBuiltStepByStep) {
    ColliderDesc big = ColliderDesc::Box({1, 1, 1});
    big.localPose.position = {1, 0, 0};
    ColliderDesc small = ColliderDesc::Sphere(0.3f);
    small.localPose.position = {-1, 0.2f, 0};
    ColliderDesc zone = ColliderDesc::Box({2, 2, 2});
    zone.isTrigger = true;
    // zone must stay last: one branch of build reads ids[2], the other keeps the id from the final
    // AddCollider.
    const ColliderDesc parts[] = {big, small, zone};
    BodyDesc d;
    d.pose.position = {0, 3, 0};
    d.pose.rotation = Quat::AngleAxis(30, {0, 0, 1});

    auto build = [&](bool batched, ColliderId& trigger) {
        auto w = std::make_unique<PhysicsWorld>();
        BodyDesc ground;
        ground.motion = MotionType::Static;
        ground.pose.position = {0, -0.5f, 0};
        w->AddCollider(w->CreateBody(ground), ColliderDesc::Box({40, 1, 40}));
        BodyId body;
        if (batched) {
            ColliderId ids[3];
            body = w->CreateBody(d, parts, ids);
            trigger = ids[2];
        } else {
            body = w->CreateBody(d);
            for (const ColliderDesc& c : parts) trigger = w->AddCollider(body, c);
        }
        // A ball that falls through the trigger.
        BodyDesc ball;
        ball.pose.position = {0, 6, 0};
        w->AddCollider(w->CreateBody(ball), ColliderDesc::Sphere(0.2f));
        return std::make_pair(std::move(w), body);
    };
    ColliderId triggerA, triggerB;
    auto [a, bodyA] = build(false, triggerA);
    auto [b, bodyB] = build(true, triggerB);
    EXPECT_EQ(a->GetCenterOfMass(bodyA), b->GetCenterOfMass(bodyB));
    int enteredA = 0, enteredB = 0;
    for (int i = 0; i < 120; ++i) {
        a->Step();
        b->Step();
        // Enter events are collected after each step, so the sums cover the whole run.
        enteredA += static_cast<int>(a->Events().triggerEnter.size());
        enteredB += static_cast<int>(b->Events().triggerEnter.size());
    }
    // Compared without tolerance: both worlds take the same steps from the same start, so even a
    // small difference in how the body was built can show.
    EXPECT_EQ(a->GetPose(bodyA).position, b->GetPose(bodyB).position);
    EXPECT_EQ(a->GetPose(bodyA).rotation, b->GetPose(bodyB).rotation);
    EXPECT_GE(enteredB, 1) << "the trigger made with its body is in the world";
    EXPECT_EQ(enteredA, enteredB);
    EXPECT_TRUE(b->IsAlive(triggerB));
}

}  // namespace
}  // namespace engine::physics::test
