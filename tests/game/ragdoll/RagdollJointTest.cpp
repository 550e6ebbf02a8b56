// Joint breaks on objects outside a ragdoll: a loose limb and the content relay.
#include "game/ragdoll/JointEventHandler.h"
#include "tests/game/ragdoll/RagdollFixture.h"

namespace {

using namespace ragdoll_test;

// Hangs a 10 kg box under a kinematic body so that its own weight overloads the joint, then checks
// what two different components on the box make of the break. A test calls HangingWeight, adds its
// component before the first frame, steps 20 frames and reads the outcome.
class RagdollJointTest : public RagdollFixture {
protected:
    // A 10 kg weight hanging on a joint that breaks at 50 N.
    engine::SceneObject* HangingWeight() {
        auto* anchor = Create("Anchor");
        anchor->GetTransform().SetPosition({0, 10, 0});
        auto* anchorBody = anchor->AddComponent<engine::RigidBody>();
        anchorBody->SetIsKinematic(true);
        auto* weight = Create("Weight");
        weight->GetTransform().SetPosition({0, 9, 0});
        weight->AddComponent<engine::BoxCollider>();
        weight->AddComponent<engine::RigidBody>()->SetMass(10);
        auto* joint = weight->AddComponent<engine::ConfigurableJoint>();
        joint->connectedBody = anchorBody;
        // Local to the weight, so the joint sits at y = 9 + 0.5 = 9.5, halfway up to the anchor.
        joint->anchor = {0, 0.5f, 0};
        joint->SetBreakForce(50);
        return weight;
    }
};

TEST_F(RagdollJointTest, LooseLimbOnlyLosesItsJoint) {
    RagdollEventCounter events;
    auto* limb = HangingWeight()->AddComponent<RagdollJoint>();
    Frames(20);
    EXPECT_FALSE(limb->joint) << "broken and gone";
    EXPECT_EQ(limb->playerRagdoll.Get(), nullptr);
    EXPECT_EQ(events.jointBreaks, 0);
}

TEST_F(RagdollJointTest, RelayHandsTheBreakForceToItsListeners) {
    std::vector<float> heard;
    auto* relay = HangingWeight()->AddComponent<JointEventHandler>();
    relay->JointBreak.AddListener([&](float force) { heard.push_back(force); });
    Frames(20);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_GT(heard[0], 50);

    HangingWeight()->AddComponent<JointEventHandler>();  // nothing wired: nothing happens
    Frames(20);
    // The second weight has a relay of its own with no listener, so a new entry here would mean
    // that the first relay had fired twice.
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
