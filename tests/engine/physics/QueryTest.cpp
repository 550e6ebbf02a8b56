#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

constexpr uint32_t Bit(uint32_t layer) {
    return 1u << layer;
}

// Along +X from the origin: a trigger (layer 4) at x = 2, a box (layer 0) at 5, a box
// (layer 3) at 10; every one a unit cube.
class QueryTest : public PhysicsFixture {
protected:
    void SetUp() override {
        ZeroGravity();
        // The creation order of trigger, near and far matters: the overlap test expects its
        // results in that order.
        trigger = Trigger({2, 0, 0}, {1, 1, 1}, 4);
        near = Body(MotionType::Static, {5, 0, 0}, ColliderDesc::Box({1, 1, 1}), 0, 0);
        far = Body(MotionType::Dynamic, {10, 0, 0}, ColliderDesc::Box({1, 1, 1}), 1, 3);
    }
    ColliderId trigger;
    BodyId near;
    BodyId far;
};

struct RayCase {
    const char* name;
    friend void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }
    uint32_t mask;
    bool triggers;
    float expectedDistance;  // < 0: no hit
};

class RayMaskTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayMaskTest, RayAndSphereCastRespectMaskAndTriggers) {
    const RayCase& c = GetParam();
    const auto ray = world->RayCast({0, 0, 0}, {1, 0, 0}, kUnlimited, c.mask, c.triggers);
    const auto sphere =
        world->SphereCast({0, 0, 0}, 0.25f, {1, 0, 0}, kUnlimited, c.mask, c.triggers);
    if (c.expectedDistance < 0) {
        EXPECT_FALSE(ray.has_value());
        EXPECT_FALSE(sphere.has_value());
        return;
    }
    ASSERT_TRUE(ray.has_value());
    EXPECT_NEAR(ray->distance, c.expectedDistance, 1e-3f);
    EXPECT_NEAR(ray->point.x, c.expectedDistance, 1e-3f);
    EXPECT_NEAR(ray->normal.x, -1, 1e-3f);
    ASSERT_TRUE(sphere.has_value());
    EXPECT_NEAR(sphere->distance, c.expectedDistance - 0.25f, 1e-2f);
    EXPECT_EQ(sphere->collider, ray->collider);
}

// The nearest faces are at 1.5 (trigger), 4.5 and 9.5. Leaving out triggers and layer 0 lets the
// ray through to the far box, while the grab mask still includes layer 4 and so stops at the
// trigger.
INSTANTIATE_TEST_SUITE_P(
    Masks, RayMaskTest,
    ::testing::Values(RayCase{"all", kAllLayers, true, 1.5f},
                      RayCase{"noTriggers", kAllLayers, false, 4.5f},
                      RayCase{"skipLayer0", kAllLayers & ~Bit(0), false, 9.5f},
                      // The game's grab mask: every bit but the ignore-raycast layer 2.
                      RayCase{"grabMask", ~Bit(2), true, 1.5f},
                      RayCase{"onlyLayer5", Bit(5), true, -1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(QueryTest, RayCastAllIsNearestFirstAndLengthLimited) {
    const auto all = world->RayCastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, trigger);
    EXPECT_EQ(all[1].body, near);
    EXPECT_EQ(all[2].body, far);
    // A length of 5 takes in the faces at 1.5 and 4.5 but not the one at 9.5; 1.4 ends just before
    // the trigger.
    EXPECT_EQ(world->RayCastAll({0, 0, 0}, {1, 0, 0}, 5).size(), 2u);
    EXPECT_FALSE(world->RayCast({0, 0, 0}, {1, 0, 0}, 1.4f).has_value());
}

TEST_F(QueryTest, CastsStartingInsideAColliderSkipIt) {
    const auto ray = world->RayCast({5, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(ray.has_value());
    EXPECT_EQ(ray->body, far);
    // The sphere spans x = 5.3 to 5.9 and so already overlaps the near box, which ends at 5.5,
    // although its centre is outside.
    const auto sphere = world->SphereCast({5.6f, 0, 0}, 0.3f, {1, 0, 0});
    ASSERT_TRUE(sphere.has_value());
    EXPECT_EQ(sphere->body, far);
}

TEST_F(QueryTest, OverlapSphereFindsWhatItTouches) {
    auto hits = world->OverlapSphere({5, 0, 0}, 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(world->GetColliderBody(hits[0]), near);
    EXPECT_TRUE(world->OverlapSphere({5, 0, 0}, 1, ~Bit(0)).empty());
    // The sphere covers x = 6.5 to 8.5, inside the gap between the boxes from 5.5 to 9.5.
    EXPECT_TRUE(world->OverlapSphere({7.5f, 0, 0}, 1).empty());
    // The sphere lies wholly inside the trigger without reaching its surface, and that counts as
    // an overlap.
    hits = world->OverlapSphere({2, 0, 0}, 0.2f, kAllLayers, true);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], trigger);
    EXPECT_TRUE(world->OverlapSphere({2, 0, 0}, 0.2f, kAllLayers, false).empty());
    // In creation order.
    hits = world->OverlapSphere({7.5f, 0, 0}, 3);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(world->GetColliderBody(hits[0]), near);
    EXPECT_EQ(world->GetColliderBody(hits[1]), far);
}

TEST_F(QueryTest, CompoundChildIsNamed) {
    BodyDesc d;
    d.motion = MotionType::Static;
    d.pose.position = {0, 10, 0};
    const BodyId body = world->CreateBody(d);
    ColliderDesc left = ColliderDesc::Box({1, 1, 1});
    left.localPose.position = {-2, 0, 0};
    ColliderDesc right = left;
    right.localPose.position = {2, 0, 0};
    world->AddCollider(body, left);
    const ColliderId r = world->AddCollider(body, right);
    // Only the right child is under x = 2; the left one ends at x = -1.5. The row's trigger is on
    // this line too, but lower down, so the child's top face at 10 + 0.5 must win.
    const auto hit = world->RayCast({2, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, r);
    EXPECT_NEAR(hit->point.y, 10.5f, 1e-3f);
}

}  // namespace
}  // namespace engine::physics::test
