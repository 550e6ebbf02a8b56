#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

// A 1 kg ball on the drag spring's defaults (S 50, D 5, slack 1 m here) to a fixed world point,
// with the drag the game gives a grabbed body.
class SpringTest : public PhysicsFixture {
protected:
    BodyId Ball(float x) {
        ZeroGravity();
        const BodyId ball = Sphere({x, 0, 0}, 0.2f, 1);
        world->SetLinearDrag(ball, 10);
        SpringDesc s;
        s.body = ball;
        s.connectedAnchor = {0, 0, 0};
        s.spring = 50;
        s.damper = 5;
        s.maxDistance = 1;
        spring = world->CreateSpring(s);
        return ball;
    }
    SpringId spring;
};

TEST_F(SpringTest, InsideTheSlackNothingPulls) {
    const BodyId ball = Ball(0.8f);
    Steps(50);
    EXPECT_EQ(world->GetPose(ball).position.x, 0.8f);
}

TEST_F(SpringTest, BeyondTheSlackItPullsBackToTheSlack) {
    const BodyId ball = Ball(3);
    world->Step();
    EXPECT_LT(world->GetVelocity(ball).x, 0);
    Steps(300);
    const float x = world->GetPose(ball).position.x;
    EXPECT_GT(x, 0.85f);
    EXPECT_LT(x, 1.05f);
}

TEST_F(SpringTest, StiffSpringStaysStable) {
    const BodyId ball = Ball(3);
    SpringDesc s = world->GetSpring(spring);
    s.spring = 20000;
    world->SetSpring(spring, s);
    for (int i = 0; i < 200; ++i) {
        world->Step();
        ASSERT_LT(world->GetPose(ball).position.Length(), 3.01f) << "step " << i;
    }
    // Thrown into the slack and stopped there by the drag; nothing pushes it back out.
    EXPECT_LT(world->GetVelocity(ball).Length(), 0.01f);
    EXPECT_LE(world->GetPose(ball).position.Length(), 1.001f);
}

TEST_F(SpringTest, PullsTowardsAnotherBodysPoint) {
    ZeroGravity();
    const BodyId anchor = Body(MotionType::Kinematic, {0, 0, 0}, ColliderDesc::Sphere(0.1f));
    const BodyId ball = Sphere({0, -3, 0}, 0.2f, 1);
    world->SetLinearDrag(ball, 10);
    SpringDesc s;
    s.body = anchor;
    s.connectedBody = ball;
    s.spring = 50;
    s.damper = 5;
    s.maxDistance = 0.2f;
    world->CreateSpring(s);
    Steps(300);
    EXPECT_NEAR(world->GetPose(ball).position.y, -0.2f, 0.1f);
    EXPECT_EQ(world->GetPose(anchor).position.y, 0);
}

}  // namespace
}  // namespace engine::physics::test
