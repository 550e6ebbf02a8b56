#include <cstring>
#include <map>
#include <tuple>

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolverMt.h>

#include "engine/physics/ParallelStep.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

// A heap of small jointed figures (pelvis, chest, head, two arms, two legs) dropped onto each
// other: many islands that merge into one big one as the heap settles, which is what the
// parallel collision pass and both parallel solvers see in the game.
struct ThreadedPileRun {
    std::vector<float> poses;
    // Every event of every step in the order reported: kind, step, the ids involved.
    std::vector<std::tuple<int, int, uint32_t, uint32_t>> events;
    std::vector<JointId> joints;
    std::map<std::pair<uint32_t, uint32_t>, int> breaks;  // (index, generation) -> times reported
    int threadsInUse = 0;
};

// A pile in its own world, stepped one step at a time so two can be stepped in turn.
struct ThreadedPile {
    ThreadedPile(int threads, int figures, float breakForce, int threadedAwakeBodies = 0);
    void Step();
    ThreadedPileRun Finish();

    std::unique_ptr<PhysicsWorld> owned;
    PhysicsWorld& world;
    ThreadedPileRun run;
    std::vector<BodyId> bodies;
    int step = 0;
};

std::unique_ptr<PhysicsWorld> WorldWithThreads(int threads, int threadedAwakeBodies) {
    WorldSettings settings;
    settings.threads = threads;
    settings.threadedAwakeBodies = threadedAwakeBodies;
    return std::make_unique<PhysicsWorld>(settings);
}

ThreadedPile::ThreadedPile(int threads, int figures, float breakForce, int threadedAwakeBodies)
    : owned(WorldWithThreads(threads, threadedAwakeBodies)), world(*owned) {
    BodyDesc ground;
    ground.motion = MotionType::Static;
    ground.pose.position = {0, -0.5f, 0};
    world.AddCollider(world.CreateBody(ground), ColliderDesc::Box({40, 1, 40}));

    run.threadsInUse = world.Threads();
    for (int f = 0; f < figures; ++f) {
        const Vec3 at{float(f % 3) * 0.5f - 0.5f, 1.2f + float(f) * 0.45f, float(f % 2) * 0.4f};
        auto part = [&](Vec3 offset, const ColliderDesc& c) {
            BodyDesc d;
            d.pose.position = {at.x + offset.x, at.y + offset.y, at.z + offset.z};
            d.pose.rotation = Quat::AngleAxis(float(f) * 37, {0, 1, 0});
            const BodyId b = world.CreateBody(d);
            world.AddCollider(b, c);
            bodies.push_back(b);
            return b;
        };
        const BodyId pelvis = part({0, 0, 0}, ColliderDesc::Box({0.3f, 0.2f, 0.2f}));
        const BodyId chest = part({0, 0.3f, 0}, ColliderDesc::Box({0.35f, 0.3f, 0.2f}));
        const BodyId head = part({0, 0.6f, 0}, ColliderDesc::Sphere(0.12f));
        const BodyId armL = part({-0.35f, 0.35f, 0}, ColliderDesc::Capsule(0.06f, 0.35f));
        const BodyId armR = part({0.35f, 0.35f, 0}, ColliderDesc::Capsule(0.06f, 0.35f));
        const BodyId legL = part({-0.1f, -0.35f, 0}, ColliderDesc::Capsule(0.07f, 0.45f));
        const BodyId legR = part({0.1f, -0.35f, 0}, ColliderDesc::Capsule(0.07f, 0.45f));
        auto joint = [&](BodyId b, BodyId to, Vec3 anchor) {
            ConfigurableJointDesc j;
            j.body = b;
            j.connectedBody = to;
            j.anchor = anchor;
            j.angularXDrive = {800, 10, 2000};
            j.angularYZDrive = {800, 10, 2000};
            j.breakForce = breakForce;
            run.joints.push_back(world.CreateJoint(j));
        };
        joint(chest, pelvis, {0, -0.15f, 0});
        joint(head, chest, {0, -0.12f, 0});
        joint(armL, chest, {0.15f, 0, 0});
        joint(armR, chest, {-0.15f, 0, 0});
        joint(legL, pelvis, {0, 0.2f, 0});
        joint(legR, pelvis, {0, 0.2f, 0});
    }
}

void ThreadedPile::Step() {
    {
        world.Step();
        const StepEvents& e = world.Events();
        auto pairs = [&](int kind, const std::vector<ContactPair>& list) {
            for (const ContactPair& p : list)
                run.events.emplace_back(kind, step, p.colliderA.index, p.colliderB.index);
        };
        pairs(0, e.contactEnter);
        pairs(1, e.contactStay);
        pairs(2, e.contactExit);
        for (const JointBreak& b : e.jointBreaks) {
            run.events.emplace_back(3, step, b.joint.index, b.body.index);
            ++run.breaks[{b.joint.index, b.joint.generation}];
        }
    }
    ++step;
}

ThreadedPileRun ThreadedPile::Finish() {
    for (BodyId b : bodies) {
        const Pose p = world.GetPose(b);
        const Vec3 v = world.GetVelocity(b);
        run.poses.insert(run.poses.end(),
                         {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                          p.rotation.z, p.rotation.w, v.x, v.y, v.z});
    }
    // Joints reported broken are gone; the others are still there.
    for (JointId j : run.joints)
        EXPECT_EQ(world.IsAlive(j), run.breaks.count({j.index, j.generation}) == 0);
    return run;
}

ThreadedPileRun RunThreadedPile(int threads, int figures, float breakForce, int steps = 300,
                                int threadedAwakeBodies = 0) {
    ThreadedPile pile(threads, figures, breakForce, threadedAwakeBodies);
    for (int i = 0; i < steps; ++i) pile.Step();
    return pile.Finish();
}

bool SameThreadedPoses(const ThreadedPileRun& a, const ThreadedPileRun& b) {
    return a.poses.size() == b.poses.size() &&
           std::memcmp(a.poses.data(), b.poses.data(), a.poses.size() * sizeof(float)) == 0;
}

class PhysicsThreads : public ::testing::TestWithParam<int> {};

// The same pile with the same thread count: the same state and the same events in the same
// order after 300 steps, bit for bit.
TEST_P(PhysicsThreads, SamePileTwiceGivesTheSameStateAndEvents) {
    const ThreadedPileRun a =
        RunThreadedPile(GetParam(), 24, std::numeric_limits<float>::infinity());
    const ThreadedPileRun b =
        RunThreadedPile(GetParam(), 24, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(SameThreadedPoses(a, b));
    EXPECT_TRUE(a.events == b.events);
    EXPECT_GT(a.events.size(), 1000u);
}

// A pile hard enough to tear joints: every break is reported once, in the same order each run.
TEST_P(PhysicsThreads, EachJointBreakIsReportedOnce) {
    const ThreadedPileRun a = RunThreadedPile(GetParam(), 24, 300, 200);
    const ThreadedPileRun b = RunThreadedPile(GetParam(), 24, 300, 200);
    ASSERT_FALSE(a.breaks.empty());
    EXPECT_LT(a.breaks.size(), a.joints.size());
    for (const auto& [joint, times] : a.breaks) EXPECT_EQ(times, 1) << "joint " << joint.first;
    EXPECT_TRUE(a.events == b.events);
    EXPECT_TRUE(SameThreadedPoses(a, b));
}

INSTANTIATE_TEST_SUITE_P(Counts, PhysicsThreads, ::testing::Values(1, 2, 4));

TEST(PhysicsThreadCount, OneKeepsTheSingleThreadedWorldAndZeroTakesTheDefault) {
    WorldSettings one;
    EXPECT_EQ(one.threads, 1);
    EXPECT_EQ(PhysicsWorld(one).Threads(), 1);
    EXPECT_GE(DefaultPhysicsThreads(), 1);
    EXPECT_LE(DefaultPhysicsThreads(), 8);
    WorldSettings automatic;
    automatic.threads = 0;
    EXPECT_EQ(PhysicsWorld(automatic).Threads(), UsePhysicsThreads(DefaultPhysicsThreads()));
}

// Worlds with different counts share Bullet's one scheduler; each steps with its own count, so
// stepping them in turn changes neither.
TEST(PhysicsThreadCount, WorldsWithDifferentCountsSteppedInTurnMatchTheirOwnRuns) {
    const float unbreakable = std::numeric_limits<float>::infinity();
    const ThreadedPileRun alone2 = RunThreadedPile(2, 10, unbreakable, 120);
    const ThreadedPileRun alone4 = RunThreadedPile(4, 10, unbreakable, 120);
    ThreadedPile two(2, 10, unbreakable), four(4, 10, unbreakable);
    for (int i = 0; i < 120; ++i) {
        two.Step();
        four.Step();
    }
    const ThreadedPileRun turn2 = two.Finish();
    const ThreadedPileRun turn4 = four.Finish();
    EXPECT_TRUE(SameThreadedPoses(turn2, alone2));
    EXPECT_TRUE(SameThreadedPoses(turn4, alone4));
    EXPECT_TRUE(turn2.events == alone2.events);
    EXPECT_TRUE(turn4.events == alone4.events);
}

// The threaded world's result does not depend on how many threads step it: 2, 3 or 4, or its
// calling thread alone while few bodies are awake (the rule that keeps small scenes on one
// thread), with the large-island solver's batches in play (it batches islands from 250 contact
// manifolds; this pile is lowered to 20 so that it does).
TEST(PhysicsThreadCount, TheThreadedWorldGivesTheSameResultOnAnyCount) {
    struct BatchFrom {
        int saved = btSequentialImpulseConstraintSolverMt::s_minimumContactManifoldsForBatching;
        explicit BatchFrom(int n) {
            btSequentialImpulseConstraintSolverMt::s_minimumContactManifoldsForBatching = n;
        }
        ~BatchFrom() {
            btSequentialImpulseConstraintSolverMt::s_minimumContactManifoldsForBatching = saved;
        }
    };
    for (int batchFrom :
         {20, btSequentialImpulseConstraintSolverMt::s_minimumContactManifoldsForBatching}) {
        BatchFrom batching(batchFrom);
        const float unbreakable = std::numeric_limits<float>::infinity();
        const ThreadedPileRun two = RunThreadedPile(2, 24, unbreakable);
        const ThreadedPileRun four = RunThreadedPile(4, 24, unbreakable);
        const ThreadedPileRun three = RunThreadedPile(3, 24, unbreakable);
        // 24 figures of 7 bodies: on one thread until 100 are awake, so both ways in one run.
        const ThreadedPileRun switching = RunThreadedPile(4, 24, unbreakable, 300, 100);
        const ThreadedPileRun alone = RunThreadedPile(4, 24, unbreakable, 300, 1 << 30);
        for (const ThreadedPileRun* other : {&four, &three, &switching, &alone}) {
            EXPECT_TRUE(SameThreadedPoses(two, *other)) << "batching from " << batchFrom;
            EXPECT_TRUE(two.events == other->events) << "batching from " << batchFrom;
        }
    }
}

}  // namespace
}  // namespace engine::physics::test
