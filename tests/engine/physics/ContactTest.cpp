#include <algorithm>
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

// Accepts the pair in either order, so callers need not know which collider became A.
bool Has(const std::vector<ContactPair>& list, ColliderId a, ColliderId b) {
    return std::any_of(list.begin(), list.end(), [&](const ContactPair& p) {
        return (p.colliderA == a && p.colliderB == b) || (p.colliderA == b && p.colliderB == a);
    });
}

TEST_F(PhysicsFixture, ContactEntersWithThePreStepImpactSpeedStaysAndExits) {
    const BodyId ground = Ground();
    BodyDesc d;
    d.pose.position = {0, 1.5f, 0};
    const BodyId ball = world->CreateBody(d);
    const ColliderId ballCollider = world->AddCollider(ball, ColliderDesc::Sphere(0.5f));

    int enterStep = -1;
    float fastestFall = 0;
    for (int i = 0; i < 60 && enterStep < 0; ++i) {
        // Sampled before the step, so the maximum keeps the arrival speed even once the solver has
        // slowed the ball. One step of gravity adds 9.81 * 0.02 = 0.196 m/s, which the 0.25
        // tolerance below covers.
        fastestFall = std::max(fastestFall, -world->GetVelocity(ball).y);
        world->Step();
        for (const ContactPair& p : world->Events().contactEnter) {
            enterStep = i;
            // The ground was created first, so it is A; the normal points from B to A.
            EXPECT_EQ(p.bodyA, ground);
            EXPECT_EQ(p.colliderB, ballCollider);
            // Bullet slows the ball on the step before the surfaces meet; the impact speed is
            // the one it had on arrival, sqrt(2 g h) for the 1 m drop.
            EXPECT_NEAR(p.relativeVelocity.y, fastestFall, 1e-4f);
            EXPECT_NEAR(p.relativeVelocity.y, std::sqrt(2 * 9.81f), 0.25f);
            ASSERT_GE(p.pointCount, 1u);
            const ContactPoint& cp = world->Events().points[p.firstPoint];
            EXPECT_NEAR(cp.normal.y, -1, 1e-3f);
            EXPECT_NEAR(cp.point.y, 0, 0.05f);
            EXPECT_LE(cp.separation, 0);
        }
    }
    // The expectations above run only inside an enter event; without this check a contact that
    // never came would pass.
    ASSERT_GE(enterStep, 0);
    EXPECT_TRUE(world->Events().triggerEnter.empty());

    world->Step();
    EXPECT_EQ(world->Events().contactStay.size(), 1u);
    EXPECT_TRUE(world->Events().contactEnter.empty());

    world->SetVelocity(ball, {0, 6, 0});
    world->Step();
    world->Step();
    // The exit may come with this step or a later one, so the pair must be in exactly one of the
    // two lists here. At 6 m/s upwards the ball is still rising after all seven steps and cannot
    // land again to add a second exit.
    EXPECT_EQ(world->Events().contactExit.size() + world->Events().contactStay.size(), 1u);
    int exits = static_cast<int>(world->Events().contactExit.size());
    for (int i = 0; i < 5; ++i) {
        world->Step();
        exits += static_cast<int>(world->Events().contactExit.size());
    }
    EXPECT_EQ(exits, 1);
}

TEST_F(PhysicsFixture, SleepingPairsStay) {
    Ground();
    const BodyId box = Box({0, 0.5f, 0});
    Steps(200);
    // The pair has to be asleep before the step under test, which must still report it as staying.
    ASSERT_TRUE(world->IsSleeping(box));
    world->Step();
    EXPECT_EQ(world->Events().contactStay.size(), 1u);
    EXPECT_TRUE(world->Events().contactExit.empty());
}

TEST_F(PhysicsFixture, BodyPassesThroughATriggerWithEnterAndExit) {
    ZeroGravity();
    const ColliderId trigger = Trigger({0, 0, 0}, {2, 2, 2});
    BodyDesc d;
    d.pose.position = {0, 3, 0};
    const BodyId ball = world->CreateBody(d);
    const ColliderId ballCollider = world->AddCollider(ball, ColliderDesc::Sphere(0.5f));
    world->SetVelocity(ball, {0, -5, 0});

    int enters = 0, stays = 0, exits = 0;
    for (int i = 0; i < 80; ++i) {
        world->Step();
        const StepEvents& e = world->Events();
        EXPECT_TRUE(e.contactEnter.empty() && e.contactStay.empty());
        if (Has(e.triggerEnter, trigger, ballCollider)) {
            ++enters;
            EXPECT_NEAR(std::fabs(e.triggerEnter[0].relativeVelocity.y), 5, 1e-4f);
        }
        stays += Has(e.triggerStay, trigger, ballCollider) ? 1 : 0;
        exits += Has(e.triggerExit, trigger, ballCollider) ? 1 : 0;
    }
    // The overlap lasts from centre y = 1.5 to -1.5, about 30 steps; the first counts as the
    // enter, which leaves 29 stays.
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    // 3 m of overlap at 0.1 m per step.
    EXPECT_NEAR(stays, 29, 2);
    // Nothing pushed the ball.
    EXPECT_NEAR(world->GetVelocity(ball).y, -5, 1e-4f);
}

TEST_F(PhysicsFixture, TriggerFollowsItsKinematicOwner) {
    ZeroGravity();
    const BodyId target = Box({5, 0, 0});
    BodyDesc d;
    d.motion = MotionType::Kinematic;
    const BodyId carrier = world->CreateBody(d);
    ColliderDesc sensor = ColliderDesc::Sphere(0.5f);
    sensor.isTrigger = true;
    const ColliderId trigger = world->AddCollider(carrier, sensor);

    int enterStep = -1;
    for (int i = 1; i <= 60 && enterStep < 0; ++i) {
        world->MoveKinematic(carrier, {{0.1f * float(i), 0, 0}, {}});
        world->Step();
        if (!world->Events().triggerEnter.empty()) {
            enterStep = i;
            EXPECT_EQ(world->Events().triggerEnter[0].colliderB, trigger);
        }
    }
    // The sphere reaches the box face (x = 4.5) when its centre passes x = 4.0.
    EXPECT_NEAR(enterStep, 40, 1);
    // Exact on purpose: a trigger must not push the box it enters.
    EXPECT_EQ(world->GetPose(target).position.x, 5);
}

TEST_F(PhysicsFixture, APairStaysWhenItsBodyReentersTheBroadphase) {
    const BodyId ground = Ground();
    const BodyId box = Box({0, 0.5f, 0});
    Steps(30);
    ASSERT_EQ(world->Events().contactStay.size(), 1u);
    const ColliderId boxCollider = world->Events().contactStay[0].colliderB;
    // A second collider rebuilds the shape and re-enters the body: Bullet frees the pair's
    // manifold and makes a new one, which is still the same touching pair.
    ColliderDesc knob = ColliderDesc::Sphere(0.1f);
    knob.localPose.position = {0, 0.6f, 0};
    world->AddCollider(box, knob);
    world->SetLayer(box, 3);
    world->SetLayer(box, 0);
    world->Step();
    const StepEvents& e = world->Events();
    EXPECT_TRUE(e.contactEnter.empty());
    EXPECT_TRUE(e.contactExit.empty());
    ASSERT_EQ(e.contactStay.size(), 1u);
    EXPECT_EQ(e.contactStay[0].bodyA, ground);
    EXPECT_EQ(e.contactStay[0].colliderB, boxCollider);
    EXPECT_GE(e.contactStay[0].pointCount, 1u);
    // Taken out for good, it leaves with one exit.
    world->SetLayer(box, 3);
    world->SetLayerCollision(0, 3, false);
    world->Step();
    EXPECT_EQ(world->Events().contactExit.size(), 1u);
    world->Step();
    EXPECT_TRUE(world->Events().contactExit.empty());
}

TEST_F(PhysicsFixture, ListenersOnlyReportsStaysToThoseWhoHearAndMeasuresBreakableJoints) {
    world->SetListenersOnly(true);
    Ground();
    const BodyId quiet = Box({0, 0.5f, 0});
    const BodyId heard = Box({3, 0.5f, 0});
    BodyDesc d;
    d.pose.position = {-3, 0.5f, 0};
    const BodyId third = world->CreateBody(d);
    const ColliderId thirdCollider = world->AddCollider(third, ColliderDesc::Box({1, 1, 1}));
    (void)heard;
    ColliderId quietCollider, groundCollider;
    int enters = 0;
    for (int i = 0; i < 5; ++i) {
        world->Step();
        enters += static_cast<int>(world->Events().contactEnter.size());
        for (const ContactPair& p : world->Events().contactEnter)
            if (p.bodyB == quiet) {
                quietCollider = p.colliderB;
                groundCollider = p.colliderA;
            }
    }
    EXPECT_EQ(enters, 3) << "enters are reported to everyone";
    // A pair is reported while either side hears.
    world->SetColliderHearsStay(groundCollider, false, false);
    world->Step();
    EXPECT_EQ(world->Events().contactStay.size(), 3u);
    world->SetColliderHearsStay(quietCollider, false, false);
    world->SetColliderHearsStay(thirdCollider, true, false);  // trigger stays only
    world->Step();
    EXPECT_EQ(world->Events().contactStay.size(), 2u);
    EXPECT_FALSE(std::any_of(world->Events().contactStay.begin(), world->Events().contactStay.end(),
                             [&](const ContactPair& p) { return p.bodyB == quiet; }));
    world->SetAllCollidersHearStay();
    world->Step();
    EXPECT_EQ(world->Events().contactStay.size(), 3u);

    // An unbreakable joint is measured from the step after it is first asked.
    const BodyId beam = Box({0, 5, 0});
    ConfigurableJointDesc j;
    j.body = beam;
    j.anchor = {0, 0.5f, 0};
    const JointId joint = world->CreateJoint(j);
    world->Step();
    EXPECT_EQ(world->GetJointForce(joint).Length(), 0.f);
    Steps(3);
    EXPECT_NEAR(world->GetJointForce(joint).Length(), 9.81f, 0.5f);
}

}  // namespace
}  // namespace engine::physics::test
