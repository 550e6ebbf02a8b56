// Physics through components: transforms follow bodies, callbacks reach both objects, joints
// break into OnJointBreak, colliders follow their nearest rigid body.
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Joints.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/Layers.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::EngineFixture;

// Records physics callbacks; optionally destroys the other object on contact.
class Recorder : public Component {
public:
    // Callbacks in the order they arrive, as a prefix and the other object's name, such as
    // "enter:Ground"; a joint break is plain "break".
    std::vector<std::string> events;
    // Holds the latest enter's speed; a second contact overwrites it.
    float impactSpeed = 0;
    float breakForce = 0;
    bool destroyOtherOnEnter = false;
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("enter:" + c.gameObject->Name());
        impactSpeed = c.ImpactSpeed();
        // Comes last, after the name and the impact speed have been read from the collision.
        if (destroyOtherOnEnter) Destroy(c.gameObject);
    }
    void OnCollisionExit(const Collision& c) override {
        events.push_back("exit:" + c.gameObject->Name());
    }
    void OnTriggerEnter(Collider* other) override {
        // A trigger hands over a collider, not a Collision, so the name is that of the object
        // carrying the collider, which need not be the one with the rigid body.
        events.push_back("tenter:" + other->Owner()->Name());
    }
    void OnTriggerExit(Collider* other) override {
        events.push_back("texit:" + other->Owner()->Name());
    }
    void OnJointBreak(float force) override {
        events.push_back("break");
        breakForce = force;
    }
    // Counts exact matches of the whole string, so the prefix and the name must both be given.
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

// Builds small scenes out of components and advances them one physics step per frame, so 50 Steps
// make one simulated second and the tests can work out falls and distances from a step count.
class PhysicsComponentTest : public EngineFixture {
protected:
    // The slab is 1 m thick and centred at -0.5, which puts its top at y = 0. It has no RigidBody,
    // so it stays where it is.
    SceneObject* Ground() {
        auto* g = Create("Ground");
        g->GetTransform().SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        return g;
    }
    // The collider keeps its default size, a 1 m cube, so a box at rest on Ground has its centre
    // at y = 0.5.
    SceneObject* Box(const char* name, Vec3 at, float mass = 1) {
        auto* o = Create(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>();
        o->AddComponent<RigidBody>()->SetMass(mass);
        return o;
    }
    // Physics steps of 0.02 s, one per frame.
    void Steps(int n) { Frames(n, 0.02); }
};

TEST_F(PhysicsComponentTest, FallingBoxLandsAndBothSidesHearTheImpact) {
    auto* ground = Ground();
    auto* groundRec = ground->AddComponent<Recorder>();
    auto* box = Box("Box", {0, 5.5f, 0});
    auto* rec = box->AddComponent<Recorder>();
    // The 5 m drop takes about 1.01 s, or 51 steps; the rest of the 3 s lets the box settle before
    // its height is checked.
    Steps(150);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f) << "the transform follows the body";
    // Exactly one: the steps spent resting on the ground must not report further enters.
    EXPECT_EQ(rec->Count("enter:Ground"), 1);
    EXPECT_EQ(groundRec->Count("enter:Box"), 1);
    // Free fall of 5 m: about 9.9 m/s at the moment of contact.
    EXPECT_NEAR(rec->impactSpeed, std::sqrt(2 * 9.81f * 5), 0.6f);
    // Teleporting by code moves the body; leaving the ground is an exit.
    box->GetTransform().SetPosition({0, 8, 0});
    // Two steps of free fall cost about a centimetre, so a height above 7.5 means the new position
    // reached the body and was not overwritten by the old pose.
    Steps(2);
    EXPECT_EQ(rec->Count("exit:Ground"), 1);
    EXPECT_GT(box->GetTransform().Position().y, 7.5f);
}

TEST_F(PhysicsComponentTest, TriggerReportsEnterAndExitAndPushesNothing) {
    auto* zone = Create("Zone");
    zone->GetTransform().SetPosition({0, 2, 0});
    auto* zc = zone->AddComponent<BoxCollider>();
    zc->SetSize({4, 1, 4});
    zc->SetIsTrigger(true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    auto* box = Box("Box", {0, 4, 0});
    auto* rec = box->AddComponent<Recorder>();
    // The zone spans y 1.5 to 2.5. The box's top starts at 4.5 and must fall 3 m to clear it,
    // about 0.78 s or 39 steps, so 60 steps cover both the enter and the exit.
    Steps(60);  // falls through the zone with no ground below
    EXPECT_EQ(zoneRec->Count("tenter:Box"), 1);
    EXPECT_EQ(zoneRec->Count("texit:Box"), 1);
    EXPECT_EQ(rec->Count("tenter:Zone"), 1);
    EXPECT_LT(box->GetTransform().Position().y, 0.f);
}

TEST_F(PhysicsComponentTest, HandlerDestroyingTheOtherObjectIsSafe) {
    auto* ground = Ground();
    ground->AddComponent<Recorder>()->destroyOtherOnEnter = true;
    // A Ref turns false once its object is destroyed, while a raw pointer would be left dangling.
    Ref<SceneObject> box = Box("Box", {0, 1, 0});
    // Starts at the same height as the first box, so both should land in the same step, with one
    // contact still to be handled when the other's box is destroyed.
    Box("Other", {3, 1, 0});
    Steps(60);
    EXPECT_FALSE(box);
    EXPECT_EQ(ActiveScene().Find("Other"), nullptr) << "both fell onto the ground and were removed";
}

TEST_F(PhysicsComponentTest, JointBreaksAtItsForceIntoOnJointBreak) {
    struct Case {
        // The load is 10 kg * 9.81, about 98 N: 50 lies below it and must give way, 5000 lies far
        // above and must hold.
        float breakForce;
        bool breaks;
    } cases[] = {{50, true}, {5000, false}};
    for (auto c : cases) {
        auto* anchor = Create("Anchor");
        anchor->GetTransform().SetPosition({0, 10, 0});
        auto* anchorBody = anchor->AddComponent<RigidBody>();
        // A kinematic body is not moved by gravity or by the load, so the weight hangs from a
        // fixed point.
        anchorBody->SetIsKinematic(true);
        auto* weight = Box("Weight", {0, 9, 0}, 10);  // 98 N hanging on the joint
        auto* rec = weight->AddComponent<Recorder>();
        auto* joint = weight->AddComponent<ConfigurableJoint>();
        joint->connectedBody = anchorBody;
        joint->anchor = {0, 0.5f, 0};
        joint->SetBreakForce(c.breakForce);
        // Taken before stepping, because the break destroys the component and the raw pointer must
        // not be used after that.
        Ref<ConfigurableJoint> jointRef(joint);
        Steps(20);
        EXPECT_EQ(rec->Count("break"), c.breaks ? 1 : 0) << c.breakForce;
        EXPECT_EQ(static_cast<bool>(jointRef), !c.breaks)
            << "a broken joint's component is destroyed";
        if (c.breaks)
            EXPECT_GT(rec->breakForce, c.breakForce);
        else
            EXPECT_NEAR(weight->GetTransform().Position().y, 9, 0.05f);
        // Both go at once, so the next case starts without a leftover anchor or weight in the same
        // place.
        DestroyImmediate(anchor);
        DestroyImmediate(weight);
    }
}

TEST_F(PhysicsComponentTest, RigidBodyAddedAtRunTimeTakesItsCollidersAlong) {
    auto* body = Box("Body", {0, 5, 0});
    // Without gravity the body stays at y = 5, so the fall measured at the end can come from the
    // hat alone.
    body->GetComponent<RigidBody>()->SetUseGravity(false);
    auto* hat = Create("Hat", &body->GetTransform());
    hat->GetTransform().SetLocalPosition({2, 0, 0});
    auto* hatCollider = hat->AddComponent<SphereCollider>();
    hatCollider->SetRadius(0.3f);
    Steps(1);
    // The hat has no RigidBody yet, so its collider belongs to the one on its parent.
    EXPECT_EQ(hatCollider->AttachedRigidbody(), body->GetComponent<RigidBody>());
    // The hat falls away: its own body, off the parent.
    hat->GetTransform().SetParent(nullptr);
    auto* hatBody = hat->AddComponent<RigidBody>();
    // Checked with no step in between: adding the RigidBody must move the collider over
    // immediately.
    EXPECT_EQ(hatCollider->AttachedRigidbody(), hatBody);
    Steps(25);
    EXPECT_LT(hat->GetTransform().Position().y, 5.f);
    EXPECT_NEAR(body->GetTransform().Position().y, 5.f, 1e-3f);
}

TEST_F(PhysicsComponentTest, QueriesSkipIgnoreRaycastUnlessAsked) {
    Ground();
    auto* shy = Box("Shy", {0, 3, 0});
    // Kinematic, so it hangs at y = 3 in the path of the ray instead of dropping onto the ground.
    shy->GetComponent<RigidBody>()->SetIsKinematic(true);
    shy->SetLayer(Layers::IgnoreRaycast);
    Steps(1);
    RaycastHit hit;
    // With the default layers the ray passes through Shy and travels the full 10 m to the ground's
    // top at y = 0.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::Down(), hit));
    EXPECT_EQ(hit.collider->Owner()->Name(), "Ground");
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    ASSERT_TRUE(
        Physics::Raycast({0, 10, 0}, Vec3::Down(), hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider->Owner()->Name(), "Shy");
    EXPECT_EQ(hit.rigidbody, shy->GetComponent<RigidBody>());
    // Shy is the one collider near this point, so a count of 1 means an overlap called without
    // layers does include the layer that Raycast skips by default.
    EXPECT_EQ(Physics::OverlapSphere({0, 3, 0}, 0.2f).size(), 1u);
    ASSERT_TRUE(Physics::SphereCast({5, 3, 0}, 0.2f, Vec3::Left(), hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.collider->Owner()->Name(), "Shy");
    // The distance is how far the sphere's centre travels: from x = 5 to the box's face at 0.5
    // plus the radius of 0.2, which is 4.3.
    EXPECT_NEAR(hit.distance, 5 - 0.5f - 0.2f, 0.05f);
    EXPECT_FALSE(Physics::SphereCast({5, 0, 0}, 0.2f, Vec3::Left(), hit, 100))
        << "a sweep that starts inside the ground reports nothing";
}

TEST_F(PhysicsComponentTest, ClonedJointedPrefabSimulatesLikeTheOriginal) {
    auto& db = GetEngine().Assets();
    // The anchor (-1, 0, 0) in the bob's space falls on the kinematic root, and the free Z turn
    // lets gravity swing the bob in the XY plane, 1 m from the pivot.
    auto tmpl = db.PrefabFromText(R"({"name": "Pendulum", "position": [0, 5, 0],
        "components": [{"type": "RigidBody", "isKinematic": true}],
        "children": [{"name": "Bob", "position": [1, 0, 0],
            "components": [{"type": "SphereCollider", "radius": 0.2},
                           {"type": "RigidBody", "mass": 2},
                           {"type": "ConfigurableJoint", "connectedBody": ":RigidBody", "anchor": [-1, 0, 0],
                            "angularZMotion": "Free"}]}]})",
                                  "Pendulum.json");
    ASSERT_TRUE(tmpl) << tmpl.error();
    auto* a = Instantiate(tmpl.value(), {0, 5, 0}, Quat::Identity());
    // The same pose 10 m away along Z, across the swing, so X and Y can be compared directly. A
    // clone whose joint held on to another instance's body would not match.
    auto* b = Instantiate(tmpl.value(), {0, 5, 10}, Quat::Identity());
    Steps(30);
    Vec3 pa = a->GetTransform().Find("Bob")->Position();
    Vec3 pb = b->GetTransform().Find("Bob")->Position();
    EXPECT_LT(pa.y, 4.9f) << "the bob swings down";
    EXPECT_NEAR(Distance(pa, {0, 5, 0}), 1, 0.02f) << "held at the joint's length";
    EXPECT_NEAR(pa.y, pb.y, 1e-4f);
    EXPECT_NEAR(pa.x, pb.x, 1e-4f);
}

}  // namespace

namespace {

TEST_F(PhysicsComponentTest, SleepingChildBodyStaysWhenItsParentObjectMoves) {
    Ground();
    auto* parent = Box("Parent", {0, 0.5f, 0});
    auto* child = Create("Child", &parent->GetTransform());
    child->GetTransform().SetLocalPosition({3, 0, 0});
    child->AddComponent<BoxCollider>();
    auto* childBody = child->AddComponent<RigidBody>();
    Steps(200);  // both settle and fall asleep
    // The rest of the test is about a sleeping child, so it stops here if the child is still
    // awake.
    ASSERT_TRUE(childBody->IsSleeping());
    Vec3 before = child->GetTransform().Position();
    parent->GetComponent<RigidBody>()->SetVelocity({0, 0, 3});
    Steps(20);
    // Proves that the parent did move; without it, the check on the child would pass even if
    // nothing happened.
    EXPECT_GT(parent->GetTransform().Position().z, 0.5f);
    EXPECT_NEAR(Distance(child->GetTransform().Position(), before), 0, 1e-3f)
        << "a sleeping body is not dragged along by its parent object";
}

}  // namespace

namespace {

// Hears every staying contact and trigger.
class StayCounter : public engine::Component {
public:
    int contacts = 0;
    int triggers = 0;
    void OnCollisionStay(const engine::Collision&) override { ++contacts; }
    void OnTriggerStay(engine::Collider*) override { ++triggers; }
};

TEST_F(PhysicsComponentTest, StayCallbacksReachTheComponentsThatHandleThemEveryStep) {
    Ground();
    auto* box = Box("Box", {0, 0.5f, 0});
    box->AddComponent<Recorder>();  // handles no stay: skipped after its first one
    auto* counter = box->AddComponent<StayCounter>();
    auto* zone = Create("Zone");
    zone->GetTransform().SetPosition({0, 0.5f, 0});
    auto* zc = zone->AddComponent<BoxCollider>();
    zc->SetSize({3, 3, 3});
    zc->SetIsTrigger(true);
    // The first contact is an enter, not a stay, so the counts so far are checked loosely and then
    // kept as a base for the exact counts below.
    Steps(5);
    const int contacts = counter->contacts;
    const int triggers = counter->triggers;
    EXPECT_GE(contacts, 3);
    EXPECT_GE(triggers, 3);
    Steps(10);
    EXPECT_EQ(counter->contacts, contacts + 10) << "one stay per step while resting";
    EXPECT_EQ(counter->triggers, triggers + 10);
    // A listener added later hears stays from its first step.
    auto* late = box->AddComponent<StayCounter>();
    // The stay-deaf Recorder has already been passed over by now; the box's list of listeners must
    // still take in a component added afterwards.
    Steps(3);
    EXPECT_EQ(late->contacts, 3);
}

TEST_F(PhysicsComponentTest, StayListenerSwitchedOnLaterHearsFromItsFirstStep) {
    Ground();
    auto* box = Box("Box", {0, 0.5f, 0});
    box->AddComponent<Recorder>();
    auto* counter = box->AddComponent<StayCounter>();
    // A disabled component gets no stay callbacks and Recorder handles none, which leaves the box
    // without a listener.
    counter->SetEnabled(false);
    Steps(10);  // nobody hears the stays: they are no longer even gathered
    ASSERT_EQ(counter->contacts, 0);
    counter->SetEnabled(true);
    // Gathering has to resume with the first step after the switch: starting one step late would
    // give 2, not 3.
    Steps(3);
    EXPECT_EQ(counter->contacts, 3);
}

TEST_F(PhysicsComponentTest, ChildBodyMadeBeforeItsParentsFollowsItsOwnBody) {
    Ground();
    auto* parent = Create("Parent");
    parent->GetTransform().SetPosition({0, 4, 0});
    auto* child = Create("Child", &parent->GetTransform());
    child->GetTransform().SetLocalPosition({2, 0, 0});
    child->AddComponent<BoxCollider>();
    auto* childBody = child->AddComponent<RigidBody>();
    // This step gives the child its body before the parent has one. Writing transforms in creation
    // order would then place the child first and drag it when the parent's object moves.
    Steps(1);
    parent->AddComponent<BoxCollider>();
    auto* parentBody = parent->AddComponent<RigidBody>();
    parentBody->SetVelocity({0, 0, 5});
    // Opposite speeds make a mix-up plain: each body covers 5 * 0.02 = 0.1 m a step, a thousand
    // times the tolerance below.
    childBody->SetVelocity({0, 0, -5});
    for (int i = 0; i < 20; ++i) {
        Steps(1);
        // The default box is centred on its object, so the centre of mass is where the transform
        // should be.
        EXPECT_NEAR(Distance(child->GetTransform().Position(), childBody->WorldCenterOfMass()), 0,
                    1e-4f)
            << "step " << i << ": moving the parent's object after the child's would drag it";
        EXPECT_NEAR(Distance(parent->GetTransform().Position(), parentBody->WorldCenterOfMass()), 0,
                    1e-4f);
    }
}

TEST_F(PhysicsComponentTest, ConstantForcePushesTheBodyItHasNowAfterTheOldOneIsReplaced) {
    auto* box = Box("Box", {0, 5, 0});
    box->GetComponent<RigidBody>()->SetUseGravity(false);
    auto* push = box->AddComponent<ConstantForce>();
    // 10 N on the box's 1 kg gives 10 m/s², so ten steps (0.2 s) bring it to about 2 m/s and some
    // 0.2 m along X, well past the 0.05 checked.
    push->force = {10, 0, 0};
    Steps(10);
    EXPECT_GT(box->GetTransform().Position().x, 0.05f) << "the force moves its body";
    // A new body on the same object: the force follows it, and the old one is not pushed.
    DestroyImmediate(box->GetComponent<RigidBody>());
    // Back to x = 0, or the distance covered by the old body would satisfy the next check.
    box->GetTransform().SetPosition({0, 5, 0});
    auto* fresh = box->AddComponent<RigidBody>();
    fresh->SetUseGravity(false);
    Steps(10);
    EXPECT_GT(box->GetTransform().Position().x, 0.05f);
    EXPECT_GT(fresh->Velocity().x, 1.f);
}

TEST_F(PhysicsComponentTest, ColliderBoundsFollowTheShapeAndItsTurn) {
    auto* ground = Ground();
    auto* tilted = Create("Tilted");
    tilted->GetTransform().SetPosition({0, 3, 0});
    tilted->GetTransform().SetRotation(Quat::Euler(0, 0, 45));
    tilted->AddComponent<BoxCollider>();
    auto* away = Create("Away");
    away->GetTransform().SetPosition({4, -7, 1});
    away->AddComponent<SphereCollider>();
    away->SetActive(false);
    // No step is run before this, so the bounds must be right as soon as the collider is set up.
    const physics::Aabb g = ground->GetComponent<BoxCollider>()->WorldBounds();
    EXPECT_NEAR(g.min.y, -1, 1e-3f);
    EXPECT_NEAR(g.max.y, 0, 1e-3f);
    EXPECT_NEAR(g.min.x, -10, 1e-3f);
    EXPECT_NEAR(g.max.z, 10, 1e-3f);
    const physics::Aabb t = tilted->GetComponent<BoxCollider>()->WorldBounds();
    // Turned by 45 degrees, the 1 m square reaches half its diagonal from the centre, about 0.707,
    // so its lowest point is near 2.293 instead of 2.5.
    EXPECT_NEAR(t.min.y, 3 - std::sqrt(0.5f), 1e-2f) << "a turned box reaches lower than its size";
    EXPECT_NEAR(t.max.x, std::sqrt(0.5f), 1e-2f);
    // Out of the world: the object's position.
    const physics::Aabb a = away->GetComponent<SphereCollider>()->WorldBounds();
    // Both corners are equal: the box shrinks to a point, with nothing of the sphere's radius in
    // it.
    EXPECT_EQ(a.min, (Vec3{4, -7, 1}));
    EXPECT_EQ(a.max, (Vec3{4, -7, 1}));
}

TEST_F(PhysicsComponentTest, DynamicBodiesBelowAHeightInCreationOrder) {
    Ground();
    auto* high = Box("High", {0, 2, 0});
    auto* low = Box("Low", {3, -30, 0});
    auto* carried = Box("Carried", {6, -30, 0});
    // Low enough to be listed, so its absence below comes from being kinematic and not from its
    // height.
    carried->GetComponent<RigidBody>()->SetIsKinematic(true);
    auto* lower = Box("Lower", {9, -60, 0});
    // Keeps the bodies at their starting heights, so which of them lie below -20 does not depend
    // on the step.
    for (auto* o : {high, low, carried, lower}) o->GetComponent<RigidBody>()->SetUseGravity(false);
    Steps(1);
    std::vector<RigidBody*> below{nullptr};  // appended to, not replaced
    PhysicsSystem::Of(*high->GetComponent<RigidBody>()).DynamicBodiesBelow(-20, below);
    // The vector comparison checks order too: Low comes before Lower because it was created first.
    // High, at y = 2, is above the limit.
    EXPECT_EQ(below, (std::vector<RigidBody*>{nullptr, low->GetComponent<RigidBody>(),
                                              lower->GetComponent<RigidBody>()}))
        << "neither the kinematic body nor the static ground, nor one above";
    low->SetActive(false);
    // Needed because the call appends; the earlier entries would otherwise still be there.
    below.clear();
    PhysicsSystem::Of(*high->GetComponent<RigidBody>()).DynamicBodiesBelow(-20, below);
    EXPECT_EQ(below, (std::vector<RigidBody*>{lower->GetComponent<RigidBody>()}))
        << "a body out of the world is not listed";
}

}  // namespace
