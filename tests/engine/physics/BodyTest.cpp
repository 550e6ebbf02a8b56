#include "PhysicsFixture.h"

namespace engine::physics::test {
namespace {

TEST_F(PhysicsFixture, GravityChangeReachesASleepingBody) {
    Ground();
    const BodyId box = Box({0, 0.5f, 0});
    Steps(200);
    ASSERT_TRUE(world->IsSleeping(box));
    const float restY = world->GetPose(box).position.y;
    world->SetGravity({0, 5, 0});
    Steps(25);
    EXPECT_FALSE(world->IsSleeping(box));
    EXPECT_GT(world->GetPose(box).position.y, restY + 0.5f);
}

TEST_F(PhysicsFixture, PoseIsTheOwnerTransformNotTheCentreOfMass) {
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
        world->MoveKinematic(pusher, {{-2 + 0.04f * float(i + 1), 0.5f, 0}, {}});
        world->Step();
    }
    EXPECT_NEAR(world->GetPose(pusher).position.x, 0, 1e-4f);
    EXPECT_GT(world->GetPose(box).position.x, 0.9f);

    const BodyId floating = Body(MotionType::Kinematic, {5, 3, 0}, ColliderDesc::Sphere(0.5f));
    Steps(10);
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
    world->SetLayer(box, 5);
    Steps(20);
    EXPECT_LT(world->GetPose(box).position.y, restY - 0.5f);
}

}  // namespace
}  // namespace engine::physics::test
