// A sweep-and-prune world that outgrows its handles goes on with dynamic trees, with every body
// still colliding, instead of writing past the sweep's handle table.
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

WorldSettings Sweep(int capacity) {
    WorldSettings s;
    s.broadphase = BroadphaseKind::AxisSweep;
    s.worldHalfExtent = 100;
    s.sweepCapacity = capacity;
    return s;
}

TEST_F(PhysicsFixture, FullSweepMovesToTreesAndKeepsEveryContact) {
    Reset(Sweep(8));
    Ground();
    std::vector<BodyId> balls;
    // Two rows: the first fits the sweep, the second pushes it over its capacity mid-way, and
    // one trigger comes in after that.
    for (int i = 0; i < 12; ++i) {
        if (i == 6) {
            EXPECT_EQ(world->Broadphase(), BroadphaseKind::AxisSweep);
        }
        balls.push_back(Sphere(
            {static_cast<float>(i % 6) * 1.5f - 4, 0.5f + 1.2f * static_cast<float>(i / 6), 0}));
    }
    EXPECT_EQ(world->Broadphase(), BroadphaseKind::Dbvt);
    const ColliderId trigger = Trigger({0, 0.5f, 5}, {1, 1, 1});
    Steps(150);
    for (BodyId b : balls) {
        const float y = world->GetPose(b).position.y;
        EXPECT_GT(y, 0.4f) << "fell through the ground";
        EXPECT_LT(y, 1.6f) << "the second row rests on the first";
    }
    EXPECT_TRUE(world->IsAlive(trigger));
    EXPECT_TRUE(world->RayCast({-4, 10, 0}, {0, -1, 0}, 20).has_value())
        << "queries see the new broadphase";
}

}  // namespace
}  // namespace engine::physics::test
