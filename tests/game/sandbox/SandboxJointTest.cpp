/*
 * Runs the physics on two boulders, one frozen in the air and one hanging from it by a joint, and
 * judges each kind of joint by where the loose one ends up. Make opens a new world for each pair,
 * with the break force as a rule of that world. The tests then run frames and read positions, the
 * joint count and, for ropes, the tension.
 */
#include "game/sandbox/SandboxJointLink.h"
#include "tests/game/sandbox/SandboxFixture.h"

using sandbox_test::SandboxFixture;

// A boulder held in the air and a loose one beside or below it, joined.
class SandboxJointTest : public SandboxFixture {
protected:
    // The ids start at 0, which stands for no joint. When the world fails to open, joint stays 0
    // and the tests stop at their first assertion, before they use the null world.
    struct Pair {
        SandboxWorld* w = nullptr;
        int held = 0, loose = 0, joint = 0;
        engine::RigidBody* Loose() const { return Body(*w, loose); }
    };

    Pair Make(SandboxJointKind kind, engine::Vec3 offset, float breakForce = 750,
              bool motor = false) {
        SandboxState rules;
        // The break force belongs to the world's rules and has to be in the state before the world
        // is opened.
        rules.rules.jointBreakForce = breakForce;
        Pair p;
        p.w = OpenWorld(rules);
        if (!p.w) return p;
        p.held = p.w->Spawn("Boulder", {0, 4, 0});
        p.loose = p.w->Spawn("Boulder", engine::Vec3{0, 4, 0} + offset);
        p.w->Freeze(p.held, true);
        engine::RigidBody* a = Body(*p.w, p.loose);
        engine::RigidBody* b = Body(*p.w, p.held);
        // Touched where each one faces the other.
        const engine::Vec3 mid = (a->Position() + b->Position()) * 0.5f;
        // Springs and ropes are fixed at the two centres, since their length comes from the
        // distance between the points. Welds and hinges share one point: with an offset of 0.75 it
        // is (0.375, 4, 0).
        const bool apart = kind == SandboxJointKind::Spring || kind == SandboxJointKind::Rope;
        p.joint = p.w->Join(kind, a, apart ? a->Position() : mid, b, apart ? b->Position() : mid,
                            motor, 180);
        return p;
    }
};

TEST_F(SandboxJointTest, AWeldHoldsItsBodyInTheAirAndBreaksUnderTooMuchForce) {
    Pair p = Make(SandboxJointKind::Weld, {0.75f, 0, 0});
    ASSERT_GT(p.joint, 0);
    const engine::Vec3 start = p.Loose()->Position();
    Frames(90);
    EXPECT_LT((p.Loose()->Position() - start).Length(), 0.05f);
    EXPECT_EQ(p.w->JointCount(), 1u);

    // A boulder weighs 245 N: a 100 N weld gives.
    Pair weak = Make(SandboxJointKind::Weld, {0.75f, 0, 0}, 100);
    ASSERT_GT(weak.joint, 0);
    Frames(90);
    EXPECT_EQ(weak.w->JointCount(), 0u);
    EXPECT_LT(weak.Loose()->Position().y, 1.f) << "fell once broken";
    EXPECT_TRUE(weak.w->Capture().joints.empty()) << "a broken joint is no longer in the build";
}

TEST_F(SandboxJointTest, AHingeSwingsFreelyAndItsMotorTurnsIt) {
    Pair still = Make(SandboxJointKind::Hinge, {0.75f, 0, 0});
    ASSERT_GT(still.joint, 0);
    Frames(60);
    EXPECT_GT(still.Loose()->Position().y, 3.5f) << "held up by the hinge";
    const engine::Vec3 at = still.Loose()->Position();
    Frames(60);
    EXPECT_LT((still.Loose()->Position() - at).Length(), 0.05f) << "no motor: it rests";

    Pair driven = Make(SandboxJointKind::Hinge, {0.75f, 0, 0}, 750, true);
    ASSERT_GT(driven.joint, 0);
    // Gives the motor a second to get going before its movement is measured over the next 30
    // frames.
    Frames(60);
    const engine::Vec3 before = driven.Loose()->Position();
    Frames(30);
    EXPECT_GT((driven.Loose()->Position() - before).Length(), 0.2f) << "the motor turns it round";
    EXPECT_GT(driven.Loose()->Position().y, 3.5f);
    EXPECT_GT(std::abs(driven.Loose()->AngularVelocity().y), 1.f);
}

TEST_F(SandboxJointTest, ASpringCarriesItsBodyAboveTheGround) {
    Pair p = Make(SandboxJointKind::Spring, {0, -1, 0});
    ASSERT_GT(p.joint, 0);
    // Four seconds for the bouncing to die down. The boulder starts at height 3, so the limits
    // below accept some sag but not a fall to the ground.
    Frames(240);
    const float y = p.Loose()->Position().y;
    EXPECT_GT(y, 0.8f) << "not lying on the ground";
    EXPECT_LT(y, 3.2f) << "stretched by its weight";
    EXPECT_EQ(p.w->JointCount(), 1u);
}

TEST_F(SandboxJointTest, ARopeIsSlackUntilPulledThenHoldsAndBreaks) {
    // A boulder swinging down on a rope pulls about three times its 245 N weight.
    Pair p = Make(SandboxJointKind::Rope, {1.5f, 0, 0}, 5000);
    ASSERT_GT(p.joint, 0);
    auto* link = Body(*p.w, p.loose)->GetComponent<SandboxJointLink>();
    ASSERT_TRUE(link);
    // Freeze the loose one closer in: the rope hangs slack.
    p.w->Freeze(p.loose, true);
    // From (0, 4, 0) this is sqrt(0.64 + 0.1225), about 0.87 away, well inside the rope's 1.5, so
    // there must be no pull at all.
    p.w->Move(p.loose, {0.8f, 3.65f, 0}, false);
    Frames(2);
    EXPECT_FLOAT_EQ(link->Tension(), 0);
    // Let go: it swings down on the rope, held 1.5 m from the other.
    p.w->Freeze(p.loose, false);
    Frames(180);
    const float d = (p.Loose()->Position() - Body(*p.w, p.held)->Position()).Length();
    EXPECT_GT(d, 1.3f);
    EXPECT_LT(d, 1.7f);
    EXPECT_GT(link->Tension(), 0);
    EXPECT_TRUE(link->Holds());

    Pair weak = Make(SandboxJointKind::Rope, {1.5f, 0, 0}, 120);
    ASSERT_GT(weak.joint, 0);
    Frames(180);
    EXPECT_EQ(weak.w->JointCount(), 0u) << "the swing pulls harder than 120 N";
}

TEST_F(SandboxJointTest, AJointCanBeDeletedAndGoesWithItsObject) {
    Pair p = Make(SandboxJointKind::Weld, {0.75f, 0, 0});
    ASSERT_GT(p.joint, 0);
    EXPECT_TRUE(p.w->DeleteJoint(p.joint));
    // The joint is already gone, so a second delete reports false and changes nothing; the single
    // undo below must bring the joint back.
    EXPECT_FALSE(p.w->DeleteJoint(p.joint));
    Frames(90);
    EXPECT_LT(p.Loose()->Position().y, 1.f);
    ASSERT_TRUE(p.w->Undo());
    EXPECT_EQ(p.w->JointCount(), 1u);
    EXPECT_TRUE(p.w->Delete(p.held));
    EXPECT_EQ(p.w->JointCount(), 0u);
    EXPECT_TRUE(p.w->Capture().joints.empty());
    // A body of no placed object cannot be joined.
    engine::SceneObject* stray = Create("Stray");
    auto* body = stray->AddComponent<engine::RigidBody>();
    // Join answers 0 when it refuses; the joints made above have ids greater than 0.
    EXPECT_EQ(p.w->Join(SandboxJointKind::Weld, body, {}, Body(*p.w, p.loose), {}), 0);
}
