// Tight binding while dragged, loose binding after: relative changes that undo exactly.
#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/BodyBoundHandler.h"
#include "tests/game/ragdoll/RagdollFixture.h"

namespace {

using namespace ragdoll_test;
using engine::ConfigurableJoint;
using engine::JointDrive;

// Switches the handler's tight-binding flag on a spawned ragdoll and checks that springs, masses
// and break limits change by the configured amounts and come back. SetUp records the loose state
// after one frame, and later checks measure against that snapshot, not against fixed numbers. A
// test sets the flag and then runs at least one frame before looking. The joints, the bodies and
// the configuration entries are parallel lists, so one index means the same limb in all three.
class BodyBoundHandlerTest : public RagdollFixture {
protected:
    struct Bound {
        // A Ref, so that a check can find out whether the joint still exists before reading it.
        engine::Ref<ConfigurableJoint> joint;
        JointDrive x, yz;
        float mass = 0;
    };

    void SetUp() override {
        // Deliberately different from the 750 given to SetupCharacter below, so a release shows
        // which of the two values it restores.
        Kestrelan::Tools::GlobalPrefs::BreakForce(1200);
        CreateGround();
        r = SpawnRagdoll();
        ASSERT_NE(r, nullptr);
        r->SetupCharacter(750, false, 10);
        handler = r->GetComponent<BodyBoundHandler>();
        ASSERT_NE(handler, nullptr);
        ASSERT_NE(handler->ragdollBalanceValues.Get(), nullptr);
        // Config and Snapshot index the parallel lists without a bounds check, so equal sizes are
        // established first. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_EQ(handler->ragdollBalanceValues->jointsConfig.size(), handler->joints.size());
        Frames(1);
        before = Snapshot();
    }

    std::vector<Bound> Snapshot() const {
        std::vector<Bound> out;
        for (size_t i = 0; i < handler->joints.size(); ++i) {
            ConfigurableJoint* j = handler->joints[i].Get();
            out.push_back({j, j->AngularXDrive(), j->AngularYZDrive(), handler->rb[i]->Mass()});
        }
        return out;
    }
    const RagdollJointsConfig& Config(size_t i) const {
        return handler->ragdollBalanceValues->jointsConfig[i];
    }

    // Joint i carries its loose values plus `sign` times its entry's amounts.
    void ExpectBound(size_t i, float sign) const {
        // A sign of 1 means bound and 0 means loose. With a recorded spring of 100 and an amount
        // of 50, the joint must read 150 while bound and 100 after release. The comparisons are
        // exact, so a rounding remainder left by adding and subtracting would fail.
        const Bound& b = before[i];
        ConfigurableJoint* j = b.joint.Get();
        // A fatal assertion leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_NE(j, nullptr) << i;
        JointDrive x = b.x, yz = b.yz;
        x.positionSpring += sign * Config(i).angularDriveValue;
        yz.positionSpring += sign * Config(i).angularDriveValue;
        EXPECT_EQ(j->AngularXDrive(), x) << Config(i).jointName;
        EXPECT_EQ(j->AngularYZDrive(), yz) << Config(i).jointName;
        EXPECT_EQ(handler->rb[i]->Mass(), b.mass + sign * Config(i).massValue)
            << Config(i).jointName;
    }

    PlayerRagdoll* r = nullptr;
    BodyBoundHandler* handler = nullptr;
    std::vector<Bound> before;
};

TEST_F(BodyBoundHandlerTest, DragBindsOnceAndReleaseRestoresExactly) {
    handler->_isTightlyBound = true;
    Frames(5);  // a drag of several frames binds once
    for (size_t i = 0; i < before.size(); ++i) {
        // Binding again in each frame would show up here as five times the configured amounts.
        ExpectBound(i, 1);
        EXPECT_EQ(before[i].joint->BreakForce(), handler->maxBreakValue);
        EXPECT_EQ(before[i].joint->BreakTorque(), handler->maxBreakValue);
    }
    handler->_isTightlyBound = false;
    Frames(3);
    for (size_t i = 0; i < before.size(); ++i) {
        ExpectBound(i, 0);
        EXPECT_EQ(before[i].joint->BreakForce(), 1200) << "the stored setting, not the level's 750";
        EXPECT_EQ(before[i].joint->BreakTorque(), 1200);
    }
}

TEST_F(BodyBoundHandlerTest, OneFrameDragAppliesAndRemovesTheBindingOnceEach) {
    // The second drag starts from what the first one left, so a flag or an amount that was not
    // cleared is caught.
    for (int drag = 0; drag < 2; ++drag) {
        handler->_isTightlyBound = true;
        Frames(1);
        EXPECT_TRUE(handler->_isStop);
        ExpectBound(0, 1);
        handler->_isTightlyBound = false;
        Frames(1);
        // Both flags must be down again for the next drag to start from the same state as the
        // first.
        EXPECT_FALSE(handler->_isStop || handler->_isUnTouch);
        for (size_t i = 0; i < before.size(); ++i) ExpectBound(i, 0);
    }
}

TEST_F(BodyBoundHandlerTest, JointGoneDuringADragIsSkippedByTheRelease) {
    const size_t gone = 7;  // the left lower leg, whose entry adds mass
    // With a zero amount, a kept mass and a restored one would look the same in the last check.
    ASSERT_GT(Config(gone).massValue, 0);
    handler->_isTightlyBound = true;
    Frames(1);
    // Removed without a break event, so the ragdoll's own death writes stay out of the way.
    engine::DestroyImmediate(handler->joints[gone].Get());
    handler->_isTightlyBound = false;
    Frames(1);
    for (size_t i = 0; i < before.size(); ++i)
        if (i != gone) ExpectBound(i, 0);
    // Only the joint was destroyed, not the body, so the mass can still be read. The release skips
    // the whole entry, including the mass added at the start of the drag.
    EXPECT_EQ(handler->rb[gone]->Mass(), before[gone].mass + Config(gone).massValue)
        << "its body keeps the mass";
}

// A dead ragdoll stays limp through a drag (its springs are not raised again), while the weight
// and the break limits come and go as for a living one: whether it died before the drag or
// during it, the release leaves the masses it found and the stored break force.
class DeadRagdollBindingTest : public BodyBoundHandlerTest,
                               public ::testing::WithParamInterface<bool> {};

TEST_P(DeadRagdollBindingTest, ReleaseRestoresMassesAndTheStoredBreakForceAndStaysLimp) {
    const bool diesDuringTheDrag = GetParam();
    if (diesDuringTheDrag) {
        handler->_isTightlyBound = true;
        Frames(1);
        // Shows that the springs really were raised before the death, so the zeros checked later
        // come from dying.
        ExpectBound(6, 1);
        // Calling this directly runs the ragdoll's death without destroying a joint, which is why
        // the loops below can read every joint in the snapshot.
        r->JointBroken();
    } else {
        r->JointBroken();
        handler->_isTightlyBound = true;
    }
    Frames(2);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].joint->BreakForce(), handler->maxBreakValue) << Config(i).jointName;
        // The amount is present exactly once in both orders: dying neither removes the added
        // weight nor makes the handler add it again.
        EXPECT_EQ(handler->rb[i]->Mass(), before[i].mass + Config(i).massValue)
            << Config(i).jointName;
        EXPECT_EQ(before[i].joint->AngularXDrive().positionSpring, 0)
            << "limp: " << Config(i).jointName;
    }
    handler->_isTightlyBound = false;
    Frames(2);
    // ExpectBound does not fit here, because it would ask for the recorded springs while a dead
    // ragdoll must keep them at 0.
    for (size_t i = 0; i < before.size(); ++i) {
        ConfigurableJoint* j = before[i].joint.Get();
        EXPECT_EQ(j->BreakForce(), 1200) << Config(i).jointName;
        EXPECT_EQ(j->BreakTorque(), 1200) << Config(i).jointName;
        EXPECT_EQ(handler->rb[i]->Mass(), before[i].mass) << Config(i).jointName;
        EXPECT_EQ(j->AngularXDrive().positionSpring, 0) << "still limp: " << Config(i).jointName;
        EXPECT_EQ(j->AngularYZDrive().positionSpring, 0) << "still limp: " << Config(i).jointName;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeadRagdollBindingTest, ::testing::Values(true, false),
                         [](const auto& param) {
                             // The outer param is the test information object, the inner one its
                             // bool. The names may hold only letters, digits and underscores.
                             return std::string(param.param ? "DiesDuringTheDrag"
                                                            : "DeadBeforeTheDrag");
                         });

}  // namespace
