/*
 * Checks how transforms combine position, rotation and scale down the hierarchy, and how rotations
 * convert to and from Euler angles. Expected values are worked out by hand and compared with a
 * small tolerance.
 */
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace {

using testing_support::EngineFixture;

void ExpectNear(engine::Vec3 a, engine::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public EngineFixture {};

TEST_F(TransformTest, WorldFollowsParentRotationAndScale) {
    auto* p = Create("p");
    auto* c = Create("c", &p->GetTransform());
    c->GetTransform().SetLocalPosition({1, 0, 0});
    p->GetTransform().SetPosition({0, 2, 0});
    p->GetTransform().SetRotation(engine::Quat::Euler(0, 90, 0));
    p->GetTransform().SetLocalScale({2, 2, 2});
    // Scale makes (1, 0, 0) into (2, 0, 0), the 90 degree turn about Y makes that (0, 0, -2), and
    // the parent's position adds (0, 2, 0).
    ExpectNear(c->GetTransform().Position(), {0, 2, -2});
    c->GetTransform().SetPosition({0, 0, 0});
    // The way back: the offset (0, -2, 0) is unchanged by the turn about Y and halved by the
    // scale.
    ExpectNear(c->GetTransform().LocalPosition(), {0, -1, 0});
}

TEST_F(TransformTest, ReparentKeepsWorldPlacementUnlessAskedNot) {
    auto* a = Create("a");
    auto* b = Create("b");
    a->GetTransform().SetPosition({5, 0, 0});
    b->GetTransform().SetPosition({1, 1, 1});
    b->GetTransform().SetParent(&a->GetTransform());
    ExpectNear(b->GetTransform().Position(), {1, 1, 1});
    ExpectNear(b->GetTransform().LocalPosition(), {-4, 1, 1});
    // With false the local position (-4, 1, 1) is kept and becomes the world position.
    b->GetTransform().SetParent(nullptr, false);
    ExpectNear(b->GetTransform().Position(), {-4, 1, 1});
}

TEST(QuatTest, EulerRoundTripAndLook) {
    struct Case {
        engine::Vec3 euler;
    };
    for (auto e : {engine::Vec3{10, 20, 30}, engine::Vec3{0, 270, 0}, engine::Vec3{45, 0, 350}}) {
        engine::Vec3 back = engine::Quat::Euler(e).EulerAngles();
        // Compares rotations and not the angles, since different Euler triples can describe the
        // same rotation.
        EXPECT_LT(engine::Angle(engine::Quat::Euler(back), engine::Quat::Euler(e)), 0.01f);
    }
    engine::Quat look = engine::Quat::LookRotation({1, 0, 0});
    EXPECT_NEAR(look.EulerAngles().y, 90.f, 1e-3f);
}

}  // namespace
