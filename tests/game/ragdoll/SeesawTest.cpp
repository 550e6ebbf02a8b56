// The seesaw: the hit pad releases the opposite seat, the seat kicks a rider thrown off fast.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ragdoll/CheckHit.h"
#include "game/ragdoll/CheckRagdollSit.h"
#include "game/ragdoll/Damager.h"
#include "tests/game/ragdoll/RagdollFixture.h"

namespace {

using namespace ragdoll_test;
using engine::ForceMode;
using engine::SceneObject;

// Tests the seat and the hit pad apart from the game scene, by calling their trigger handlers
// directly with chosen colliders. SetUp builds a rider, a plank and a seat wired to both; a test
// then sets the hip velocity by hand and reads the result, without a frame in between, so physics
// cannot disturb the numbers. Frames are stepped where a delay is the subject.
class SeesawTest : public RagdollFixture {
protected:
    // The time scale is global and one test slows it down, so it is put back for the tests that
    // follow.
    ~SeesawTest() override { engine::Time::SetTimeScale(1); }

    void SetUp() override {
        CreateGround();
        rider = SpawnRagdoll();
        ASSERT_NE(rider, nullptr);
        rider->SetupCharacter(750, false, 10);
        plank = Create("Plank");
        plank->GetTransform().SetPosition({0, 0.1f, 5});
        plank->AddComponent<engine::BoxCollider>()->SetSize({4, 0.2f, 1});
        auto* seatObject = Create("Seat");
        seatObject->GetTransform().SetPosition({0, 0.5f, -5});
        seatObject->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        seat = seatObject->AddComponent<CheckRagdollSit>();
        seat->seesaw = plank;
        seat->hipRigidbody = Hips(*rider)->GetComponent<engine::RigidBody>();
        seat->armature = rider->GetTransform().Find("Armature");
        seat->force = 2;
        // A velocity change ignores mass, so a force of 2 adds exactly 2 m/s whatever the hips
        // weigh.
        seat->forceMode = ForceMode::VelocityChange;
        // Lets the new components start before a test calls their handlers.
        Frames(1);
    }
    engine::Collider* HipCollider() const { return Hips(*rider)->GetComponent<engine::Collider>(); }
    engine::RigidBody* HipBody() const { return seat->hipRigidbody.Get(); }
    // True when both angular drives of each joint have a spring of 5, the value a kick leaves
    // behind. One stiffer joint is enough for false.
    bool Limp() const {
        for (const auto& j : rider->confJoints)
            if (j->AngularXDrive().positionSpring != 5 || j->AngularYZDrive().positionSpring != 5)
                return false;
        return true;
    }

    PlayerRagdoll* rider = nullptr;
    SceneObject* plank = nullptr;
    CheckRagdollSit* seat = nullptr;
};

TEST_F(SeesawTest, OnlyARiderThrownOffFasterThanSixMetresPerSecondIsKicked) {
    engine::LogCapture log;
    HipBody()->SetVelocity({6, 0, 0});
    seat->OnTriggerExit(HipCollider());
    EXPECT_FALSE(seat->isExit) << "exactly 6 m/s is not enough";

    auto* crate = Create("Crate");
    crate->AddComponent<engine::BoxCollider>();
    crate->AddComponent<engine::RigidBody>();
    // The hips are fast enough now, so the crate can be turned down for one reason alone: it is
    // not part of a ragdoll.
    HipBody()->SetVelocity({6.5f, 0, 0});
    seat->OnTriggerExit(crate->GetComponent<engine::Collider>());
    EXPECT_FALSE(seat->isExit) << "only bodies marked as ragdoll parts count";
    EXPECT_FALSE(Limp());

    seat->OnTriggerExit(HipCollider());
    EXPECT_TRUE(seat->isExit);
    EXPECT_TRUE(log.Contains("Velocity = 6.5"));
    EXPECT_FLOAT_EQ(HipBody()->Velocity().y, 2) << "kicked along the seat's up";
    EXPECT_TRUE(Limp()) << "at once";

    // Resets y to 0, so a second kick would show up as 2 again.
    HipBody()->SetVelocity({9, 0, 0});
    seat->OnTriggerExit(HipCollider());
    EXPECT_FLOAT_EQ(HipBody()->Velocity().y, 0) << "spent after one kick";
}

TEST_F(SeesawTest, SeesawTurnsHarmfulHalfARealSecondAfterTheKick) {
    // At quarter speed the 27 frames below are 0.45 s of real time but about 0.11 s of game time,
    // and 33 frames are 0.55 s against about 0.14 s. A delay of half a second counted in game time
    // would still be far from over at the second check.
    engine::Time::SetTimeScale(0.25f);
    seat->ApplyForceToRagdoll();
    Frames(27);  // 0.45 s of real time
    EXPECT_EQ(plank->GetComponent<Damager>(), nullptr);
    Frames(6);  // 0.55 s
    Damager* damager = plank->GetComponent<Damager>();
    ASSERT_NE(damager, nullptr);
    EXPECT_EQ(damager->Damage(), 1) << "with its defaults";
}

TEST_F(SeesawTest, HitPadReleasesTheOppositeSeatOnEveryRagdollEntry) {
    auto* seatBody = Create("RightSeat")->AddComponent<engine::RigidBody>();
    seatBody->Owner()->AddComponent<engine::BoxCollider>();
    seatBody->SetIsKinematic(true);
    // Without gravity the pad's push is the one thing that can change the seat's velocity.
    seatBody->SetUseGravity(false);
    auto* pad = Create("Pad")->AddComponent<CheckHit>();
    pad->rightSeat = seatBody;
    pad->force = 3;
    pad->forceMode = ForceMode::VelocityChange;
    Frames(1);

    auto* crate = Create("Crate");
    crate->AddComponent<engine::BoxCollider>();
    crate->AddComponent<engine::RigidBody>();
    pad->OnTriggerEnter(crate->GetComponent<engine::Collider>());
    EXPECT_TRUE(seatBody->IsKinematic()) << "not a ragdoll";

    pad->OnTriggerEnter(HipCollider());
    EXPECT_FALSE(seatBody->IsKinematic());
    EXPECT_FLOAT_EQ(seatBody->Velocity().y, -3);
    // Another limb of the same ragdoll pushes again: -3 and -3 make -6, so the pad keeps no memory
    // of who has already entered.
    pad->OnTriggerEnter(Limb(*rider, "Armature/Hips/Spine")->GetComponent<engine::Collider>());
    EXPECT_FLOAT_EQ(seatBody->Velocity().y, -6);
}

}  // namespace
