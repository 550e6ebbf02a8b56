#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

struct ExplosionCase {
    const char* name;
    friend void PrintTo(const ExplosionCase& c, std::ostream* os) { *os << c.name; }
    Vec3 bodyAt;
    float radius;
    float upwards;
    Vec3 expectedDv;  // impulse 10 on 1 kg
};

class ExplosionTest : public PhysicsFixture, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionTest, FallsOffFromTheClosestPoint) {
    const ExplosionCase& c = GetParam();
    ZeroGravity();
    const BodyId body = Sphere(c.bodyAt, 0.5f, 1);
    world->AddExplosionForce(body, 10, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
    const Vec3 v = world->GetVelocity(body);
    EXPECT_NEAR(v.x, c.expectedDv.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expectedDv.y, 1e-4f);
    EXPECT_NEAR(v.z, c.expectedDv.z, 1e-4f);
}

// The sphere's surface point nearest the centre is 0.5 m closer than its centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExplosionTest,
    ::testing::Values(
        ExplosionCase{"near", {3, 0, 0}, 10, 0, {7.5f, 0, 0}},
        ExplosionCase{"far", {6, 0, 0}, 10, 0, {4.5f, 0, 0}},
        ExplosionCase{"beyondRadius", {11, 0, 0}, 10, 0, {0, 0, 0}},
        ExplosionCase{"noFalloff", {50, 0, 0}, 0, 0, {10, 0, 0}},
        // Centre lowered by 1: direction (2.5, 1) from (0, -1) to (2.5, 0).
        ExplosionCase{"upwards", {3, 0, 0}, 10, 1, Vec3{2.5f, 1, 0}.Normalized() * 7.5f},
        // Centre inside: full force at the centre of mass, from the lowered centre.
        ExplosionCase{"inside", {0.2f, 0, 0}, 10, 1, Vec3{0.2f, 1, 0}.Normalized() * 10}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine::physics::test
