// Force zones: the tornado lifts and draws in pullable bodies, the anti-tornado frees a
// ragdoll for good, and the wind blows once per collider inside it.
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "game/ragdoll/Pullable.h"
#include "game/weapons_props/Tornado.h"
#include "game/weapons_props/WindZone.h"
#include "tests/game/weapons_props/PropLevelFixture.h"

namespace {

using props_test::PropLevelFixture;

class ZoneTest : public testing_support::EngineFixture {
protected:
    ~ZoneTest() override { ShutDown(); }
    // A weightless 1 kg body at `at`, pullable when asked.
    engine::RigidBody* Body(engine::Vec3 at, bool pullable) {
        auto* o = Create("Body");
        o->GetTransform().SetPosition(at);
        auto* rb = o->AddComponent<engine::RigidBody>();
        rb->SetUseGravity(false);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
        if (pullable) o->AddComponent<Pullable>();
        return rb;
    }
};

TEST_F(ZoneTest, TornadoLiftsAndDrawsInOnlyPullableBodies) {
    auto* t = Create("Tornado");
    auto* box = t->AddComponent<engine::BoxCollider>();
    box->SetSize({10, 10, 10});
    box->SetIsTrigger(true);
    auto* tornado = t->AddComponent<Tornado>();
    tornado->upwardForce = 10;
    tornado->outwardForce = 5;
    struct Case {
        const char* name;
        engine::Vec3 at;
        bool pullable;
        engine::Vec3 force;  // expected force over the step
    };
    const Case cases[] = {
        {"one metre above the origin: lift only", {0, 1, 0}, true, {0, 10, 0}},
        {"to the side: lift and a pull inwards", {2, 1, 0}, true, {-5, 10, 0}},
        {"not pullable: nothing", {2, 1, 0}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RigidBody* rb = Body(c.at, c.pullable);
        Frames(2, 0.02);  // the body enters the world and is found inside
        rb->SetVelocity({});
        Frames(1, 0.02);  // one step under the forces of the last stay
        const engine::Vec3 v = rb->Velocity() / 0.02f;  // mass 1: force = dv / h
        EXPECT_NEAR(v.x, c.force.x, 0.05f);
        EXPECT_NEAR(v.y, c.force.y, 0.05f);
        EXPECT_NEAR(v.z, c.force.z, 0.05f);
        engine::DestroyImmediate(rb->Owner());
    }
}

TEST_F(ZoneTest, WindBlowsOncePerColliderInside) {
    auto* w = Create("Wind");
    auto* box = w->AddComponent<engine::BoxCollider>();
    box->SetSize({10, 10, 10});
    box->SetIsTrigger(true);
    auto* wind = w->AddComponent<WindZone>();
    auto* o = Create("Crate");
    auto* rb = o->AddComponent<engine::RigidBody>();
    rb->SetUseGravity(false);
    o->AddComponent<engine::SphereCollider>();
    auto* b = o->AddComponent<engine::BoxCollider>();
    b->SetSize({0.2f, 0.2f, 0.2f});
    b->SetCenter({3, 0, 0});
    Frames(2, 0.02);
    ASSERT_EQ(wind->RigidbodiesInWindZoneList.size(), 2u);
    rb->SetVelocity({});
    Frames(10, 0.02);
    EXPECT_NEAR(rb->Velocity().y, 2 * 5 * 0.2f, 0.01f) << "twice the default upward acceleration";
    rb->SetPosition({3, 0, 0});  // the offset collider leaves the zone, the other stays
    Frames(2, 0.02);
    EXPECT_EQ(wind->RigidbodiesInWindZoneList.size(), 1u);
    rb->SetVelocity({});
    Frames(10, 0.02);
    EXPECT_NEAR(rb->Velocity().y, 5 * 0.2f, 0.01f);
    engine::DestroyImmediate(o);
    Frames(2, 0.02);  // a destroyed body stays listed and is skipped
}

// Each phase runs on a fresh copy of the level: what the tornado does with a ragdoll is chaotic
// (it may throw it off the level, and Level16's ragdolls die on hard contacts, so a dead one is
// hidden four seconds later), and the camera backs off to keep a thrown ragdoll in frame. A
// phase that started from where the last one left things would pass or fail by luck.
class TornadoLevelTest : public PropLevelFixture {
protected:
    engine::Vec3 Funnel() const {
        return Find("Tornado")->GetTransform().Position() + engine::Vec3{0, 0.6f, -0.5f};
    }
    bool InFunnel(engine::Vec3 p) const {
        auto* box = FindComponent<engine::BoxCollider>("Tornado");
        const engine::Vec3 local = box->GetTransform().InverseTransformPoint(p) - box->Center();
        const engine::Vec3 half = box->Size() * 0.5f;
        return std::fabs(local.x) < half.x && std::fabs(local.y) < half.y &&
               std::fabs(local.z) < half.z;
    }
};

TEST_F(TornadoLevelTest, TornadoLiftsARagdollUntilItTouchesTheHut) {
    // Carried into the funnel and let go, a ragdoll is lifted off the ground.
    ASSERT_TRUE(LoadLevelNamed("Level16"));
    engine::RigidBody* hips = FindComponent<engine::RigidBody>("Ragdoll2/Armature/Hips");
    Drag(hips->Position(), Funnel() + engine::Vec3{0, 0.6f, 0}, 60, 10);
    ASSERT_TRUE(InFunnel(hips->Position()));
    float highest = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        highest = std::max(highest, hips->Position().y);
    }
    EXPECT_GT(highest, 1.8f) << "the tornado lifts it well above standing height";

    // Another ragdoll carried onto the hut loses every Pullable marker, and the tornado lets it be.
    ASSERT_TRUE(LoadLevelNamed("Level16"));
    auto* ragdoll = FindComponent<PlayerRagdoll>("Ragdoll1");
    hips = FindComponent<engine::RigidBody>("Ragdoll1/Armature/Hips");
    EXPECT_FALSE(ragdoll->GetComponentsInChildren<Pullable>().empty());
    EXPECT_TRUE(Carry(
        hips->Position(), Find("Hut")->GetTransform().Position() + engine::Vec3{0, 1.6f, 0},
        [&] { return ragdoll->GetComponentsInChildren<Pullable>().empty(); }, 300));
    Frames(1);
    EXPECT_TRUE(ragdoll->GetComponentsInChildren<Pullable>(true).empty());
    Drag(hips->Position(), Funnel(), 60, 10);
    ASSERT_TRUE(InFunnel(hips->Position()));
    highest = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        highest = std::max(highest, hips->Position().y);
    }
    EXPECT_LT(highest, 1.3f) << "back in the funnel it stays on the ground";
    EXPECT_TRUE(ragdoll->Owner()->ActiveInHierarchy())
        << "measured on a ragdoll still in the level";
}

}  // namespace
