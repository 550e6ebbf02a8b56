// Props on a small scene of their own, where the rule each exists for shows plainly: the leaning
// tower's zone answers only to a supporting plank leaving it, the debugging cube spawner makes
// one cube per press, not per frame held, and identical animated props start out of step.
#include <algorithm>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/weapons_props/AnimatorRandomizer.h"
#include "game/weapons_props/Pisa.h"
#include "game/weapons_props/SupportingWood.h"
#include "game/weapons_props/Temp.h"
#include "tests/support/EngineFixture.h"

namespace {

// Each test builds its scene in code, steps it with Frames and then reads the results back from
// the live objects. The fixture supplies two helpers, one that makes box bodies for the tower zone
// and one that counts spawned cubes. OnWoodDrag and the time scale are reached through static
// names rather than through the fixture, so a test that changes either has to put it back.
class SmallPropsTest : public testing_support::EngineFixture {
protected:
    ~SmallPropsTest() override {
        // A failed ASSERT returns from the tower test before its own Unsubscribe, leaving a
        // handler that refers to a dead local counter. Removing it here, ahead of ShutDown, covers
        // that path.
        EventManager::OnWoodDrag.Unsubscribe(this);
        ShutDown();
    }
    // A 0.2 m box body at `at`; a plank when `plank` (its SupportingWood on the body's object).
    engine::RigidBody* Body(const char* name, engine::Vec3 at, bool kinematic, bool plank) {
        auto* o = Create(name);
        o->GetTransform().SetPosition(at);
        auto* rb = o->AddComponent<engine::RigidBody>();
        // Without gravity a non-kinematic body stays where it was placed, so nothing drifts out of
        // the zone by itself.
        rb->SetUseGravity(false);
        rb->SetIsKinematic(kinematic);
        o->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        if (plank) o->AddComponent<SupportingWood>()->rigidbody = rb;
        return rb;
    }
    int CountCubes() {
        int n = 0;
        // Matches the exact name, so the "DebugCubeSpawner" object is not counted.
        for (engine::SceneObject* o : ActiveScene().Objects()) n += o->Name() == "Cube" ? 1 : 0;
        return n;
    }
};

TEST_F(SmallPropsTest, OnlyASupportingPlankLeavingTheTowerLetsThePlanksFall) {
    struct Case {
        const char* name;
        const char* leaver;  // the body carried out of the zone
        int drags;
    };
    const Case cases[] = {
        {"a crate leaves", "Crate", 0},
        {"the loose plank leaves", "LoosePlank", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* zone = Create("TowerZone");
        auto* box = zone->AddComponent<engine::BoxCollider>();
        // The zone reaches 1 m from its centre. A body placed 0.5 m out ends at 0.6 m, well
        // inside, while one moved to x = 6 is wholly outside.
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(true);
        zone->AddComponent<Pisa>();
        engine::RigidBody* props[] = {Body("Prop1", {-0.5f, 0, 0}, true, true),
                                      Body("Prop2", {0.5f, 0, 0}, true, true)};
        engine::RigidBody* idle = Body("IdlePlank", {0, 0, 0.5f}, true, true);
        idle->GetComponent<SupportingWood>()->SetEnabled(false);
        engine::RigidBody* leavers[] = {Body("Crate", {0, 0.5f, 0}, false, false),
                                        Body("LoosePlank", {0, -0.5f, 0}, false, true)};
        int drags = 0;
        // The handler holds a reference to this iteration's counter, so it must be unsubscribed
        // before the iteration ends.
        EventManager::OnWoodDrag.Subscribe(this, [&drags] { ++drags; });
        // These steps let the physics see the bodies inside first; a trigger exit needs an earlier
        // overlap.
        Frames(3, 0.02);
        ASSERT_EQ(drags, 0) << "bodies inside the zone do nothing";
        for (engine::RigidBody* rb : leavers)
            if (rb->Owner()->Name() == c.leaver) rb->SetPosition({6, 0, 0});
        Frames(3, 0.02);
        EXPECT_EQ(drags, c.drags);
        // The props never leave the zone themselves. They stay kinematic when the crate goes and
        // must turn dynamic when the loose plank goes.
        for (engine::RigidBody* p : props)
            EXPECT_EQ(p->IsKinematic(), c.drags == 0) << p->Owner()->Name();
        EXPECT_TRUE(idle->IsKinematic()) << "a disabled plank does not listen";
        EventManager::OnWoodDrag.Unsubscribe(this);
        for (engine::SceneObject* o : ActiveScene().Objects()) engine::Destroy(o);
        Frames(1, 0.02);
    }
}

TEST_F(SmallPropsTest, TempMakesOneCubePerPressWhereTheCameraPutsThePointer) {
    auto* cam = Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    cam->GetTransform().SetPosition({1, 2, -10});
    Create("DebugCubeSpawner")->AddComponent<Temp>();
    Frames(1);
    struct Press {
        engine::Vec2 at;
        int heldFrames;
    };
    // The first press stays down for 31 frames and the second for 2, yet the expected totals are 1
    // and then 2, since earlier cubes stay in the scene.
    const Press presses[] = {{{100, 200}, 30}, {{400, 700}, 1}};
    int expected = 0;
    for (const Press& p : presses) {
        GetEngine().GetInput().InjectPointerDown(p.at);
        Frames(1);
        ++expected;
        Frames(p.heldFrames);
        EXPECT_EQ(CountCubes(), expected) << "one cube however long the press is held";
        GetEngine().GetInput().InjectPointerUp(p.at);
        Frames(2);
        EXPECT_EQ(CountCubes(), expected);
        engine::SceneObject* cube = nullptr;
        // There is no break, so the last match wins; this relies on Objects() listing later
        // creations last.
        for (engine::SceneObject* o : ActiveScene().Objects())
            if (o->Name() == "Cube") cube = o;  // the newest
        ASSERT_NE(cube, nullptr);
        EXPECT_LT(engine::Distance(cube->GetTransform().Position(),
                                   camera->ScreenToWorldPoint({p.at.x, p.at.y, 0})),
                  1e-4f);
        EXPECT_NE(cube->GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_NE(cube->GetComponent<engine::MeshRenderer>(), nullptr);
    }
}

TEST_F(SmallPropsTest, AnimatorsStartOutOfStepAfterARealDelayWithinTheirRange) {
    engine::Random::InitState(5);
    // At quarter speed a delay wrongly counted in scaled time would last 2 to 8 real seconds
    // instead of 0.5 to 2, and break the upper bound below.
    engine::Time::SetTimeScale(0.25f);  // the delay is counted in real time
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < 12; ++i) {
        auto* o = Create("Tree");
        auto* animator = o->AddComponent<engine::Animator>();
        animator->states.push_back({"Sway", nullptr, 1, ""});
        o->AddComponent<AnimatorRandomizer>();  // the defaults: 0.5 to 2 seconds
        EXPECT_FALSE(animator->Enabled()) << "off from creation";
        animators.push_back(animator);
    }
    const double created = engine::Time::RealNow();
    // -1 means not yet seen enabled. An animator that never starts keeps it and fails the 0.5
    // check.
    std::vector<double> on(animators.size(), -1);
    while (engine::Time::RealNow() - created < 3) {
        Frames(1);
        // The on[i] < 0 test keeps the first sighting, so later frames do not overwrite the start
        // time.
        for (size_t i = 0; i < animators.size(); ++i)
            if (on[i] < 0 && animators[i]->Enabled()) on[i] = engine::Time::RealNow() - created;
    }
    engine::Time::SetTimeScale(1);
    for (double t : on) {
        EXPECT_GE(t, 0.5);
        // Enabling is only noticed after a whole frame, so the limit allows 2/60 s, about 0.033 s,
        // beyond the longest delay.
        EXPECT_LE(t, 2 + 2.0 / 60);
    }
    EXPECT_GT(*std::max_element(on.begin(), on.end()) - *std::min_element(on.begin(), on.end()),
              0.5)
        << "out of step";
}

}  // namespace
