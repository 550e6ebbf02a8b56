// The humanoid prefab standing, dying from a drop, hiding in real time, and switching its
// balance springs between ground and air.
#include <cmath>

#include "engine/core/Time.h"
#include "game/ragdoll/BodyBoundHandler.h"
#include "tests/game/ragdoll/RagdollFixture.h"

namespace {

using namespace ragdoll_test;
using engine::ConfigurableJoint;
using engine::Ref;

// Runs the ragdoll prefab through physics frames and checks when it stands, when it dies and which
// springs its joints carry. A joint that breaks is reported on the event hub, the first report
// also kills, and death takes the drives away at once and hides the object later. GroundingTest
// takes contacts out of the question by writing the feet's flags itself and looks at the change
// between ground and mid-air springs. That change is armed by a dragging event, so tests that need
// it fire one with a null body.
class PlayerRagdollTest : public RagdollFixture {
protected:
    // The time scale is global and would slow later tests. Resetting it in the destructor also
    // covers a test that an ASSERT ends early.
    ~PlayerRagdollTest() override { engine::Time::SetTimeScale(1); }
};

TEST_F(PlayerRagdollTest, StandsOnFlatGroundForTenSeconds) {
    CreateGround();
    PlayerRagdoll* r = SpawnRagdoll();
    ASSERT_NE(r, nullptr);
    r->SetupCharacter(750, false, 10);  // a level's usual joint strength
    engine::Transform& hips = Hips(*r)->GetTransform();
    const engine::Vec3 start = hips.Position();
    // Remembered before the drag event, to show at the end that arming the grounding logic did not
    // replace the spring of a standing ragdoll.
    const float groundSpring = r->balanceJoints.front().configJoint->AngularXDrive().positionSpring;
    float lowest = start.y, highest = start.y;
    int framesOffGround = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // A drag elsewhere in the level arms the grounding logic: standing, it must keep the
        // ground springs.
        if (frame == 60) EventManager::DoFireDragging(nullptr);
        Frames(1);
        // Extremes are tracked in every frame, so a short dip or hop is caught even if the ragdoll
        // has recovered by the end.
        lowest = std::min(lowest, hips.Position().y);
        highest = std::max(highest, hips.Position().y);
        // Counted only from frame 60, when the event arms the logic. Before that isGrounded need
        // not follow the feet.
        if (frame >= 60 && !r->isGrounded) ++framesOffGround;
    }
    EXPECT_GT(lowest, start.y - 0.05f);
    EXPECT_LT(highest, start.y + 0.05f);
    EXPECT_LT(std::hypot(hips.Position().x - start.x, hips.Position().z - start.z), 0.1f)
        << "no drifting off";
    EXPECT_FALSE(r->isDead);
    EXPECT_EQ(LiveJoints(*r), 10);
    EXPECT_EQ(framesOffGround, 0) << "the feet keep touching the tagged ground";
    EXPECT_EQ(r->balanceJoints.front().configJoint->AngularXDrive().positionSpring, groundSpring);

    r->GetTransform().SetPosition({0, 3, 0});
    // Three frames are enough for the contacts to end and too few to fall back: at normal gravity
    // the body drops little more than 1 cm in that time.
    Frames(3);
    EXPECT_FALSE(r->leftFoot->isGrounded || r->rightFoot->isGrounded)
        << "lifted off, the feet leave the ground";
}

TEST_F(PlayerRagdollTest, DropFromTenMetresKillsOnceLimpGreyAndShedsItsHat) {
    CreateGround();
    PlayerRagdoll* r = SpawnRagdoll({0, 10, 0});
    ASSERT_NE(r, nullptr);
    r->SetupCharacter(750, false, 10);
    RagdollEventCounter events;
    // Held as a Ref because the component is expected to be destroyed. A Ref then tests false,
    // where a raw pointer would dangle.
    Ref<engine::ConstantForce> headForce =
        Limb(*r, "Armature/Hips/Spine/Head")->GetComponent<engine::ConstantForce>();
    engine::SceneObject* hat = Limb(*r, "Armature/Hips/Spine/Head/Hat");
    ASSERT_TRUE(headForce);
    ASSERT_NE(hat, nullptr);
    // The hat starts without a body of its own, so finding one after the death proves that it was
    // shed.
    ASSERT_EQ(hat->GetComponent<engine::RigidBody>(), nullptr);

    // A free fall of 10 m takes about 1.43 s, or 86 frames, so 180 leaves ample time for the
    // landing.
    ASSERT_TRUE(FramesUntil([&] { return events.deaths > 0; }, 180))
        << "the landing breaks a joint";
    EXPECT_TRUE(r->isDead);
    EXPECT_LT(LiveJoints(*r), 10);
    // Broken joints turn null in confJoints, so ten minus the live ones must equal the reports,
    // even if several broke in one step.
    EXPECT_EQ(events.jointBreaks, 10 - LiveJoints(*r)) << "every broken joint is reported";
    for (const auto& slot : r->skinnedMeshRenderer->materials) EXPECT_EQ(slot, r->matGrey);
    EXPECT_NE(hat->GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_FALSE(headForce) << "the posing forces are removed";
    // Limp at once: no drive holds any joint's pose, not even the mid-air springs.
    for (const auto& j : r->GetJoints()) {
        // Broken joints are null in this list too. Only the surviving ones have drives to check.
        if (ConfigurableJoint* joint = j.Get()) {
            EXPECT_EQ(joint->AngularXDrive().positionSpring, 0);
            EXPECT_EQ(joint->AngularYZDrive().positionSpring, 0);
        }
    }

    Frames(60);
    EXPECT_EQ(events.deaths, 1) << "further breaks on the ground are no new death";
    EXPECT_EQ(events.jointBreaks, 10 - LiveJoints(*r));
}

// Killed while standing still (its bodies asleep, held by the binding's extra springs), the
// ragdoll wakes and collapses instead of standing on like a statue.
TEST_F(PlayerRagdollTest, KilledStandingAsleepItWakesAndCollapses) {
    CreateGround();
    PlayerRagdoll* r = SpawnRagdoll();
    ASSERT_NE(r, nullptr);
    r->SetupCharacter(750, false, 10);
    Frames(180);
    // Adds the binding's extra springs, as a drag would, so that death has more to remove than the
    // balance springs.
    if (auto* bound = r->GetComponent<BodyBoundHandler>()) bound->TightBound();
    for (engine::RigidBody* body : r->GetComponentsInChildren<engine::RigidBody>()) body->Sleep();
    engine::Transform& hips = Hips(*r)->GetTransform();
    const float standing = hips.Position().y;
    // Kills by the direct call, with no joint really broken. All joints still hold the body
    // together, so only its missing drives can make it collapse.
    r->JointBroken();
    // Checked before any frame runs, so the call itself must have woken the bodies. A sleeping
    // body would ignore the removed springs and stay upright.
    for (engine::RigidBody* body : r->GetComponentsInChildren<engine::RigidBody>())
        EXPECT_FALSE(body->IsSleeping()) << body->Owner()->Name();
    for (const auto& j : r->GetJoints()) {
        if (ConfigurableJoint* joint = j.Get()) {
            EXPECT_EQ(joint->AngularXDrive().positionSpring, 0)
                << "the binding's springs are gone too";
        }
    }
    Frames(90);
    EXPECT_LT(hips.Position().y, standing - 0.3f) << "a second and a half after death it lies down";
}

TEST_F(PlayerRagdollTest, HiddenFourRealSecondsAfterDeathAtAnyTimeScale) {
    CreateGround();
    const float scales[] = {1.f, 0.25f};
    float x = 0;
    for (float scale : scales) {
        engine::Time::SetTimeScale(scale);
        // Each ragdoll gets its own place, x = 5 and then x = 10, both on the 40 m ground and
        // clear of each other.
        PlayerRagdoll* r = SpawnRagdoll({x += 5, 10, 0});
        ASSERT_NE(r, nullptr);
        r->SetupCharacter(750, false, 10);
        Ref<engine::SceneObject> ragdoll = r->Owner();
        // The fall is in game time while frames are real time. At scale 0.25 the 86 frames of
        // falling become about 344, so the limit grows from 200 to 800.
        ASSERT_TRUE(FramesUntil([&] { return r->isDead; }, static_cast<int>(200 / scale))) << scale;
        Frames(234);  // 3.9 s of real time since the death
        EXPECT_TRUE(ragdoll->ActiveSelf()) << scale;
        // 234 and 9 frames make 243, or 4.05 s. The two checks enclose the four seconds from both
        // sides without depending on one exact frame.
        Frames(9);  // 4.05 s
        EXPECT_FALSE(ragdoll->ActiveSelf()) << scale;
        EXPECT_FALSE(ragdoll->GetTransform().Find("Armature/Hips")->Owner()->ActiveInHierarchy())
            << "limbs go too";
    }
}

TEST_F(PlayerRagdollTest, EveryJointBreakIsReportedButTheRagdollDiesOnce) {
    CreateGround();
    PlayerRagdoll* r = SpawnRagdoll();
    ASSERT_NE(r, nullptr);
    r->SetupCharacter(750, false, 10);
    Frames(30);
    RagdollEventCounter events;
    // The forearms hang on about 18 N each: a break force of 1 N lets both go in the next step.
    auto weaken = [&](std::string_view limb) {
        // Only the force limit is lowered, so the joint is broken by the solver from the limb's
        // own weight and takes the normal path of a break.
        Limb(*r, limb)->GetComponent<ConfigurableJoint>()->SetBreakForce(1);
    };
    weaken("Armature/Hips/Spine/LeftUpperArm/LeftLowerArm");
    weaken("Armature/Hips/Spine/RightUpperArm/RightLowerArm");
    ASSERT_TRUE(FramesUntil([&] { return events.jointBreaks > 0; }, 5));
    // The second break arrives when the ragdoll is already dead. It must still be reported, while
    // the death count stays at one.
    EXPECT_EQ(events.jointBreaks, 2) << "both broke in the same step";
    EXPECT_EQ(events.deaths, 1);

    // A limb torn off the dead ragdoll, and a trap killing it again.
    weaken("Armature/Hips/Spine/Head");
    Frames(3);
    r->JointBroken();
    // Two forearms, the head and the direct JointBroken call make four: the call reports a break
    // too, although no joint went with it.
    EXPECT_EQ(events.jointBreaks, 4);
    EXPECT_EQ(events.deaths, 1);
}

TEST_F(PlayerRagdollTest, SetupCharacterConfiguresEveryLimbAndJoint) {
    PlayerRagdoll* r = SpawnRagdoll();
    ASSERT_NE(r, nullptr);
    // Emptied first, so the size check proves that SetupCharacter fills the list itself and does
    // not rely on what the prefab stored.
    r->ragdollJoints.clear();
    r->SetupCharacter(640, true, 12);
    ASSERT_EQ(r->ragdollJoints.size(), r->confJoints.size());
    for (size_t i = 0; i < r->confJoints.size(); ++i) {
        ConfigurableJoint* j = r->confJoints[i].Get();
        // The two lists run in parallel: entry i of each must sit on the same limb.
        RagdollJoint* limb = r->ragdollJoints[i].Get();
        ASSERT_NE(limb, nullptr);
        EXPECT_EQ(limb->Owner(), j->Owner());
        EXPECT_TRUE(limb->checkCollision);
        EXPECT_EQ(limb->collisionForce, 12);
        EXPECT_EQ(j->BreakForce(), 640);
        EXPECT_EQ(j->BreakTorque(), 640);
    }
}

// Far above any ground the feet never touch anything, so the test sets their contact flags.
class GroundingTest : public RagdollFixture {
protected:
    void SetUp() override {
        r = SpawnRagdoll({0, 50, 0});
        ASSERT_NE(r, nullptr);
        Frames(1);
    }
    // True when every balance joint carries its ground springs (false: its mid-air ones).
    bool Springs(bool ground) const {
        for (const auto& b : r->balanceJoints) {
            const ConfigurableJoint* j = b.configJoint.Get();
            // Compared exactly, as the values are copied and not blended. One joint that differs
            // makes the answer false, so a false for the ground set does not prove the mid-air
            // set; tests ask for that separately.
            if (j->AngularXDrive().positionSpring != (ground ? b.groundValX : b.midAirValX))
                return false;
            if (j->AngularYZDrive().positionSpring != (ground ? b.groundValYz : b.midAirValYz))
                return false;
        }
        return true;
    }
    // Every balance drive off, as death leaves them.
    bool Limp() const {
        // Differs from Springs(false): mid-air springs may still hold a pose, while here every
        // spring must be zero.
        for (const auto& b : r->balanceJoints) {
            const ConfigurableJoint* j = b.configJoint.Get();
            if (j->AngularXDrive().positionSpring != 0 || j->AngularYZDrive().positionSpring != 0)
                return false;
        }
        return true;
    }
    bool ForcesOn() const {
        // Also true when no such force is left, so after a death, which removes them, this would
        // say nothing.
        for (auto* f : r->Owner()->GetComponentsInChildren<engine::ConstantForce>())
            if (!f->Enabled()) return false;
        return true;
    }
    void Feet(bool left, bool right) {
        r->leftFoot->isGrounded = left;
        r->rightFoot->isGrounded = right;
    }
    PlayerRagdoll* r = nullptr;
};

TEST_F(GroundingTest, NeverDraggedKeepsItsDrivesInTheAir) {
    ASSERT_EQ(r->balanceJoints.front().groundValX, 2000)
        << "ground springs are read from the joints";
    // If both sets were equal, Springs could not tell them apart and the tests below would pass
    // without proving anything.
    ASSERT_NE(r->balanceJoints.front().midAirValX, 2000);
    Feet(false, false);
    r->SetEnabled(false);
    // The event is fired while the component is off, then it is enabled again: a drag missed in
    // that time must not be made up for.
    EventManager::DoFireDragging(nullptr);  // a disabled ragdoll does not listen
    r->SetEnabled(true);
    Frames(30);
    EXPECT_FALSE(r->isDragging);
    EXPECT_TRUE(Springs(true));
    EXPECT_TRUE(ForcesOn()) << "the posing forces keep their authored state";
}

TEST_F(GroundingTest, AfterAnyDragTheSpringsFollowTheFeet) {
    Feet(true, false);
    EventManager::DoFireDragging(nullptr);
    Frames(1);
    EXPECT_TRUE(r->isGrounded) << "one foot is enough";
    EXPECT_TRUE(Springs(true));

    Feet(false, false);
    Frames(1);
    EXPECT_FALSE(r->isGrounded);
    EXPECT_TRUE(Springs(false)) << "mid-air springs the frame both feet leave";
    EXPECT_FALSE(ForcesOn());

    // Ground time adds up over short touch-downs: 0.3 s, a hop, then 0.2 s more.
    Feet(false, true);
    // The forces return with the touch-down, while the springs still wait for enough time on the
    // ground.
    Frames(18);
    EXPECT_TRUE(ForcesOn());
    Feet(false, false);
    Frames(5);
    Feet(false, true);
    // The first 18 frames still count after the hop: 18 and 11 are 29, about 0.48 s. Had the hop
    // cleared the timer, the springs would not return two frames later.
    Frames(11);  // 29 frames on the ground
    EXPECT_TRUE(Springs(false));
    // At 31 frames, about 0.52 s, the half second has passed. Frame 30 itself is left unchecked,
    // since summed frame times may land on either side of it.
    Frames(2);  // 31 frames
    EXPECT_TRUE(Springs(true));
    EXPECT_EQ(r->timer, 0) << "reset when the ground springs return";
}

TEST_F(GroundingTest, DeadRagdollStopsSwitching) {
    EventManager::DoFireDragging(nullptr);
    r->JointBroken();
    Feet(true, true);
    // A full second with both feet down is twice the time that brings the ground springs back for
    // a living ragdoll.
    Frames(60);
    EXPECT_TRUE(Limp()) << "landing does not bring the ground springs back";
    EXPECT_FALSE(r->isGrounded);
}

}  // namespace
