// Where the bot presses to take a limb: on the limb where that grabs it, and where scenery in
// front takes that press (a ragdoll lying on two pillars above the camera, behind their front
// edge), a little above it, where a player's finger would go and the drag probe still reaches.
#include "app/common/BotAim.h"

#include <gtest/gtest.h>

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class BotAimTest : public testing_support::EngineFixture {
protected:
    BotAimTest() {
        // The camera and the two 3 m pillars of the fifth level.
        auto* eye = Create("Camera");
        eye->GetTransform().SetPosition({0, 2.2f, -7.5f});
        eye->GetTransform().SetRotation(engine::Quat::Euler(8, 0, 0));
        camera = eye->AddComponent<engine::Camera>();
        camera->fieldOfView = 60;
        Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
        Box("PillarL", {-1, 1.5f, 0}, {1, 3, 1});
        Box("PillarR", {1, 1.5f, 0}, {1, 3, 1});
    }
    void Box(const char* name, Vec3 at, Vec3 size) {
        auto* o = Create(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
    }
    /// A limb held still at `at`: a capsule lying along x.
    engine::RigidBody* Limb(Vec3 at) {
        auto* o = Create("Limb");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetRotation(engine::Quat::Euler(0, 0, 90));
        auto* c = o->AddComponent<engine::CapsuleCollider>();
        c->SetSize(0.12f, 0.5f);
        auto* rb = o->AddComponent<engine::RigidBody>();
        rb->SetIsKinematic(true);
        return rb;
    }
    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    std::optional<BotGrab> Find(engine::RigidBody* limb) {
        return FindGrabPoint(*camera, limb->Position(),
                             [limb](Vec2, engine::RigidBody* got) { return got == limb; });
    }
    engine::Camera* camera = nullptr;
};

TEST_F(BotAimTest, LimbInTheOpenIsPressedOnItsCentre) {
    engine::RigidBody* limb = Limb({2.5f, 1.0f, 0});
    Frames(1);
    const auto grab = Find(limb);
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->body, limb);
    const Vec2 centre = ScreenOf(limb->Position());
    EXPECT_NEAR(grab->screen.x, centre.x, 0.5f);
    EXPECT_NEAR(grab->screen.y, centre.y, 0.5f);
}

TEST_F(BotAimTest, LimbOnTheLedgeIsPressedAboveItsCentre) {
    // Where the bot last saw a living ragdoll it could not take: the hips at y = 3.00, just
    // behind the pillars' tops, which the camera at 2.2 m looks up at.
    engine::RigidBody* limb = Limb({0.09f, 3.0f, 0.6f});
    Frames(1);
    EXPECT_NE(BodyUnderPress(*camera, ScreenOf(limb->Position())), limb)
        << "the pillar's edge takes a press on the centre";
    const auto grab = Find(limb);
    ASSERT_TRUE(grab) << "a press a little higher takes it";
    EXPECT_EQ(BodyUnderPress(*camera, grab->screen), limb);
    EXPECT_GT(grab->screen.y, ScreenOf(limb->Position()).y)
        << "above it on the screen (y grows upwards)";
}

TEST_F(BotAimTest, LimbBehindAWallOrRefusedIsNotPressed) {
    engine::RigidBody* limb = Limb({0, 1, 4});
    Box("Wall", {0, 2, 2}, {6, 4, 0.5f});
    Frames(1);
    EXPECT_FALSE(Find(limb)) << "nowhere around it does a press reach it";
    engine::RigidBody* open = Limb({2.5f, 0.3f, 0});
    Frames(1);
    EXPECT_FALSE(FindGrabPoint(*camera, open->Position(), [](Vec2, engine::RigidBody*) {
        return false;
    })) << "every point refused (off the screen, on a button)";
}

}  // namespace
