#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A 10 kg beam 1 m long held at its left end by a fully locked joint to the world: the joint
// carries m*g = 98.1 N and m*g*0.5 = 49.05 N*m about the anchor.
struct BreakCase {
    const char* name;
    friend void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }
    float breakForce;
    float breakTorque;
    bool breaks;
};

class JointBreakTest : public PhysicsFixture, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(JointBreakTest, BreaksOnlyAboveItsThreshold) {
    const BreakCase& c = GetParam();
    const BodyId beam = Box({0.5f, 5, 0}, {1, 0.1f, 0.1f}, 10);
    ConfigurableJointDesc d;
    d.body = beam;
    // The beam's left end, at (0, 5, 0) in the world, so its weight acts on a 0.5 m lever.
    d.anchor = {-0.5f, 0, 0};
    for (AngularLimit& l : d.angular) l.motion = JointMotion::Locked;
    d.breakForce = c.breakForce;
    d.breakTorque = c.breakTorque;
    d.userIndex = 77;
    const JointId joint = world->CreateJoint(d);
    ASSERT_TRUE(world->IsAlive(joint));

    // Counted over all steps, so a joint reported again after it broke would show.
    int breaks = 0;
    for (int i = 0; i < 20; ++i) {
        world->Step();
        for (const JointBreak& b : world->Events().jointBreaks) {
            ++breaks;
            EXPECT_EQ(b.joint, joint);
            EXPECT_EQ(b.body, beam);
            EXPECT_EQ(b.userIndex, 77u);
            // The first step carries a little less than the static load.
            EXPECT_NEAR(b.force, 98.1f, 8.f);
            EXPECT_NEAR(b.torque, 49.05f, 4.f);
            EXPECT_TRUE(b.force > c.breakForce || b.torque > c.breakTorque);
        }
    }
    EXPECT_EQ(breaks, c.breaks ? 1 : 0);
    EXPECT_EQ(world->IsAlive(joint), !c.breaks);
    if (c.breaks) {
        // Free fall over the 20 steps (0.4 s) is nearly 0.8 m, so a released beam is well below
        // 4.5.
        EXPECT_LT(world->GetPose(beam).position.y, 4.5f);
    } else {
        EXPECT_NEAR(world->GetPose(beam).position.y, 5, 0.01f);
        EXPECT_NEAR(world->GetJointForce(joint).Length(), 98.1f, 1.f);
        EXPECT_NEAR(world->GetJointTorque(joint).Length(), 49.05f, 1.f);
    }
}

// The finite limits lie on either side of the static load of 98.1 N and 49.05 N*m. The "above"
// ones, 90 and 45, are also under the lowest load the event check accepts, 90.1 and 45.05, so even
// the slightly lighter first step breaks the joint.
INSTANTIATE_TEST_SUITE_P(Thresholds, JointBreakTest,
                         ::testing::Values(BreakCase{"forceAbove", 90, kInf, true},
                                           BreakCase{"forceBelow", 110, kInf, false},
                                           BreakCase{"torqueAbove", kInf, 45, true},
                                           BreakCase{"torqueBelow", kInf, 55, false},
                                           BreakCase{"bothBelow", 110, 55, false},
                                           BreakCase{"unbreakable", kInf, kInf, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// A 2 kg arm along world X hinged at its left end to the world; gravity turns it about world Z.
struct DriveCase {
    const char* name;
    friend void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }
    Vec3 jointAxis;  // joint X in the arm's frame
    bool xDrive;
    bool yzDrive;
    bool holds;
};

class JointDriveTest : public PhysicsFixture, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(JointDriveTest, DriveHoldsThePoseAgainstGravity) {
    const DriveCase& c = GetParam();
    const BodyId arm = Box({0.5f, 5, 0}, {1, 0.1f, 0.1f}, 2);
    ConfigurableJointDesc d;
    d.body = arm;
    d.anchor = {-0.5f, 0, 0};
    // With joint X along the arm, the swing about world Z belongs to the YZ drive. With joint X
    // along world Z, the same swing belongs to the X drive.
    d.axis = c.jointAxis;
    d.secondaryAxis = {0, 1, 0};
    const JointDrive drive{2000, 10, 1e6f};
    if (c.xDrive) d.angularXDrive = drive;
    if (c.yzDrive) d.angularYZDrive = drive;
    const JointId joint = world->CreateJoint(d);
    float maxDrop = 0;
    for (int i = 0; i < 150; ++i) {
        world->Step();
        // The largest drop on the way, not the last one, so an overshoot or a swing that comes
        // back up still counts.
        maxDrop = std::max(maxDrop, 5 - world->GetPose(arm).position.y);
    }
    // Static sag: torque / k = 2 * 9.81 * 0.5 / 2000 = 0.005 rad; a free arm swings down.
    if (c.holds) {
        EXPECT_LT(maxDrop, 0.03f);
        const Vec3 angles = world->GetJointAngles(joint);
        // The sag shows up in x or in z depending on the joint axis and the other angle stays near
        // zero, so the sum suits both cases.
        EXPECT_NEAR(std::fabs(angles.x) + std::fabs(angles.z), 0.0049f, 0.001f);
    } else {
        // The arm's centre is 0.5 m from the hinge, so hanging straight down is a drop of 0.5 m.
        EXPECT_GT(maxDrop, 0.3f);
    }
    EXPECT_TRUE(world->IsAlive(joint));
}

INSTANTIATE_TEST_SUITE_P(Axes, JointDriveTest,
                         ::testing::Values(DriveCase{"yzDriveAboutZ", {1, 0, 0}, false, true, true},
                                           DriveCase{"xDriveAboutX", {0, 0, 1}, true, false, true},
                                           DriveCase{
                                               "wrongAxisOnly", {1, 0, 0}, true, false, false},
                                           DriveCase{"noDrive", {1, 0, 0}, false, false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsFixture, DriveTurnsTowardsItsTargetRotation) {
    ZeroGravity();
    const BodyId arm = Box({0.5f, 5, 0}, {1, 0.1f, 0.1f}, 2);
    ConfigurableJointDesc d;
    d.body = arm;
    d.anchor = {-0.5f, 0, 0};
    d.angularXDrive = {500, 20, 1e6f};
    d.angularYZDrive = {500, 20, 1e6f};
    const JointId joint = world->CreateJoint(d);
    world->SetTargetRotation(joint, Quat::AngleAxis(20, {0, 0, 1}));
    Steps(200);
    // There is no gravity and so no sag: the arm should settle at 20 degrees, 0.349 rad. The
    // absolute value leaves the sign convention open.
    EXPECT_NEAR(std::fabs(world->GetJointAngles(joint).z), 20 * 3.14159265f / 180, 0.01f);
}

TEST_F(PhysicsFixture, BrokenJointsAreReportedInCreationOrder) {
    std::vector<JointId> created;
    for (int i = 0; i < 3; ++i) {
        const BodyId b = Box({float(i) * 3, 5, 0}, {1, 1, 1}, 10);
        ConfigurableJointDesc d;
        d.body = b;
        d.breakForce = 50;
        created.push_back(world->CreateJoint(d));
    }
    // Each joint carries about 98 N against a limit of 50, so all three break in this one step and
    // their order within a single list can be checked.
    world->Step();
    const auto& breaks = world->Events().jointBreaks;
    ASSERT_EQ(breaks.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(breaks[i].joint, created[i]);
}

}  // namespace
}  // namespace engine::physics::test
