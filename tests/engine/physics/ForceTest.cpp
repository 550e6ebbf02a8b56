#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

// Step length in seconds that the expected values assume. It is not passed to the world, so it has
// to agree with the step the world uses by default.
constexpr float kH = 0.02f;

struct ForceCase {
    const char* name;
    friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
    ForceMode mode;
    float mass;
    bool atPoint;
    bool asleep;
    float expectedDv;  // along x, for an input of 2 along x
};

class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, VelocityChangeMatchesMode) {
    const ForceCase& c = GetParam();
    ZeroGravity();
    const BodyId body = Sphere({0, 5, 0}, 0.5f, c.mass);
    // The input must wake the sleeper; otherwise its velocity would stay at zero.
    if (c.asleep) {
        world->Sleep(body);
        ASSERT_TRUE(world->IsSleeping(body));
    }
    // The point lies 0.25 m above the centre, so the push also spins the body, while the linear
    // change stays that of a central push: an impulse of 2 on 4 kg gives 0.5 m/s either way.
    if (c.atPoint)
        world->AddForceAtPosition(body, {2, 0, 0}, {0, 5.25f, 0}, c.mode);
    else
        world->AddForce(body, {2, 0, 0}, c.mode);
    world->Step();
    EXPECT_NEAR(world->GetVelocity(body).x, c.expectedDv, 1e-4f);
    const float spin = world->GetAngularVelocity(body).Length();
    if (c.atPoint)
        EXPECT_GT(spin, 0.1f);
    else
        EXPECT_NEAR(spin, 0, 1e-6f);
    // Continuous modes act for exactly one step.
    world->Step();
    // A force left in place would double the change, from 0.04 to 0.08 m/s in the first case.
    EXPECT_NEAR(world->GetVelocity(body).x, c.expectedDv, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(
        ForceCase{"force", ForceMode::Force, 1, false, false, 2 * kH},
        ForceCase{"forceHeavy", ForceMode::Force, 4, false, false, 0.5f * kH},
        ForceCase{"impulse", ForceMode::Impulse, 1, false, false, 2},
        ForceCase{"impulseHeavy", ForceMode::Impulse, 4, false, false, 0.5f},
        ForceCase{"velocityChangeHeavy", ForceMode::VelocityChange, 4, false, false, 2},
        ForceCase{"accelerationHeavy", ForceMode::Acceleration, 4, false, false, 2 * kH},
        ForceCase{"impulseAtPoint", ForceMode::Impulse, 4, true, false, 0.5f},
        ForceCase{"velocityChangeAtPoint", ForceMode::VelocityChange, 4, true, false, 2},
        ForceCase{"forceOnSleeper", ForceMode::Force, 1, false, true, 2 * kH},
        ForceCase{"impulseOnSleeper", ForceMode::Impulse, 1, false, true, 2}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsFixture, DragFollowsTheDocumentedModel) {
    ZeroGravity();
    const BodyId body = Sphere({0, 5, 0});
    world->SetLinearDrag(body, 5);
    world->SetAngularDrag(body, 10);
    world->SetVelocity(body, {10, 0, 0});
    world->SetAngularVelocity(body, {0, 4, 0});
    world->Step();
    // Drag divides the velocity: 10 / 1.1 = 9.091 and 4 / 1.2 = 3.333. Multiplying by (1 - h *
    // drag) would give 9 and 3.2, well outside the tolerance.
    EXPECT_NEAR(world->GetVelocity(body).x, 10 / (1 + kH * 5), 1e-4f);
    EXPECT_NEAR(world->GetAngularVelocity(body).y, 4 / (1 + kH * 10), 1e-4f);
}

TEST_F(PhysicsFixture, MassChangesInPlaceAndFreezeStopsMotion) {
    ZeroGravity();
    const BodyId body = Sphere({0, 5, 0});
    world->SetMass(body, 5);
    world->AddForce(body, {10, 0, 0}, ForceMode::Impulse);
    world->Step();
    // 10 / 5 kg = 2 m/s; the 1 kg the body was created with would give 10.
    EXPECT_NEAR(world->GetVelocity(body).x, 2, 1e-5f);

    world->SetGravity({0, -9.81f, 0});
    // The body still moves at 2 m/s and gravity is back on, so the freeze has to stop both.
    world->SetFreeze(body, FreezeAll);
    const Pose before = world->GetPose(body);
    Steps(10);
    EXPECT_EQ(world->GetPose(body).position, before.position);
}

TEST_F(PhysicsFixture, AngularSpeedStaysBelowAQuarterTurnPerStep) {
    ZeroGravity();
    const BodyId body = Box({0, 5, 0});
    world->SetAngularVelocity(body, {0, 500, 0});
    world->AddTorque(body, {0, 1000, 0}, ForceMode::VelocityChange);
    world->Step();
    // At most 45 degrees a step, or about 39.3 rad/s. The 500 rad/s set above would be 10 radians
    // a step even before the torque.
    EXPECT_LT(world->GetAngularVelocity(body).Length() * kH, 3.14159265f / 4);
}

}  // namespace
}  // namespace engine::physics::test
