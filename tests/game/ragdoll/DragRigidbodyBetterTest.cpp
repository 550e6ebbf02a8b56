// Grabbing, dragging and flinging with the pointer: the grab search, the drag at depth, the
// drag events, the ragdoll's binding, the spring line and the death by a hard landing.
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/BodyBoundHandler.h"
#include "game/ragdoll/DragRagdoll.h"
#include "game/ragdoll/PointerInputController.h"
#include "game/ragdoll/TurnOffDrag.h"
#include "tests/game/ragdoll/DragFixture.h"

namespace {

using namespace ragdoll_test;
using engine::ConfigurableJoint;
using engine::JointDrive;
using engine::RigidBody;
using engine::Vec3;

// Plays pointer input frame by frame against live physics and checks what a drag does to bodies,
// joints and the event hub. A test places boxes or a ragdoll, turns a world point into a pixel
// with ScreenOf, goes through Press, MoveTo, Frames and Release, and reads the outcome from Held,
// the drag's fields and a DragEventLog. The helpers share the fixture's drag and camera, and the
// dragger can be inspected once a press has grabbed something. DragUiTest puts a canvas over the
// same scene, so that a button can take the pointer first.
class DragTest : public DragFixture {
protected:
    void SetUp() override {
        DragFixture::SetUp();
        // This is the same 750 that StandingRagdoll passes to SetupCharacter, so a joint has one
        // break force before a drag and after it. The tests below compare with the literal 750, so
        // change these places together.
        Kestrelan::Tools::GlobalPrefs::BreakForce(750);  // the loose binding's break force
        CreateGround();
    }
    PlayerRagdoll* StandingRagdoll(Vec3 at = {}) {
        PlayerRagdoll* r = SpawnRagdoll(at);
        // Break force and torque are 750 and the limbs' collision check is off. The ten frames, a
        // sixth of a second, let the body settle on its feet before a test measures or grabs it.
        r->SetupCharacter(750, false, 10);
        Frames(10);
        return r;
    }
    /// A disabled line template with two points, as the scene authors it.
    void UseSpringLine() {
        // Call this before the first press, as the tests here do: the line that is drawn later
        // hangs below the dragger, which this template does not.
        auto* tpl = Create("SpringLine");
        auto* line = tpl->AddComponent<engine::LineRenderer>();
        line->SetPositionCount(2);
        line->SetEnabled(false);
        drag->SpringRenderer = line;
    }
    /// Where the pointer's ray starts now.
    Vec3 RayOrigin() const {
        // Read from the current mouse position on each call, because a perspective ray starts at a
        // different point for each pixel. A depth is comparable only when it is measured from the
        // ray of its own frame.
        engine::Vec2 p = engine::Input::MousePosition();
        return camera->ScreenPointToRay({p.x, p.y, 0}).origin;
    }
    engine::Transform& Dragger() const { return drag->m_SpringJoint->GetTransform(); }

    // A snapshot of what tightening changes per joint. Break forces are left out because the test
    // compares those with fixed values instead.
    struct Binding {
        JointDrive x, yz;
        float mass;
    };
    static std::vector<Binding> BindingOf(const BodyBoundHandler& h) {
        std::vector<Binding> out;
        // joints and rb are parallel lists: entry i of rb is the body whose mass belongs with
        // joint i, so rb needs at least as many entries as joints.
        for (size_t i = 0; i < h.joints.size(); ++i)
            out.push_back(
                {h.joints[i]->AngularXDrive(), h.joints[i]->AngularYZDrive(), h.rb[i]->Mass()});
        return out;
    }
};

TEST_F(DragTest, PressGrabsTheBodyWhoseOriginIsNearestTheHitNotTheOneHit) {
    // A long bar whose front face the cast touches first, its origin far behind; a small box
    // beside the ray whose origin is much nearer that touch.
    RigidBody* bar = FloatingBox({0, 1.2f, 1.2f}, {0.2f, 0.2f, 2});
    RigidBody* box = FloatingBox({0.35f, 1.2f, 0.45f}, {0.1f, 0.1f, 0.1f});
    Frames(1);
    const engine::Vec2 pointer = ScreenOf({0, 1.2f, 0});
    engine::RaycastHit hit;
    // Repeats the cast along the same line to prove the setup. If the small box were touched
    // first, grabbing it would say nothing about the choice by nearest origin.
    ASSERT_TRUE(engine::Physics::SphereCast({0, 1.2f, -6}, drag->sphereCastRadius, {0, 0, 1}, hit));
    ASSERT_EQ(hit.rigidbody, bar) << "precondition: the bar is what the cast touches";

    Press(pointer);
    EXPECT_EQ(Held(), box);
    EXPECT_EQ(drag->closestRagdollCollider.Get(), box->GetComponent<engine::Collider>());
}

// The expected limb is computed, not assumed to be the forearm aimed at: the cast is a thick
// sphere and the choice goes by limb origins, so a neighbouring limb may rightly win.
TEST_F(DragTest, PressOnAnArmGrabsTheLimbNearestTheCastsHit) {
    PlayerRagdoll* r = StandingRagdoll();
    const Vec3 forearm =
        Limb(*r, "Armature/Hips/Spine/LeftUpperArm/LeftLowerArm")->GetTransform().Position();
    const engine::Vec2 pointer = ScreenOf(forearm);
    // Where the grab search's cast touches, by the engine's own query.
    const engine::Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0});
    engine::RaycastHit hit;
    ASSERT_TRUE(
        engine::Physics::SphereCast(ray.origin, drag->sphereCastRadius, ray.direction, hit));
    RigidBody* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (auto* limb : r->Owner()->GetComponentsInChildren<RigidBody>()) {
        float d = engine::Distance(limb->GetTransform().Position(), hit.point);
        // The comma joins both assignments under the one condition. Limbs farther from the hit
        // than the cast radius plus 0.3 are left out, so the best candidate stays null when none
        // lies within that reach.
        if (d < best && d <= drag->sphereCastRadius + 0.3f) best = d, nearest = limb;
    }
    // Without this guard an empty search would leave a null expectation, and the failure message
    // below would dereference it.
    ASSERT_NE(nearest, nullptr);

    Press(pointer);
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held(), nearest) << "grabbed " << Held()->Owner()->Name() << ", nearest "
                               << nearest->Owner()->Name();
    EXPECT_EQ(drag->handler.Get(), r->GetComponent<BodyBoundHandler>())
        << "a character limb brings its binding";
    EXPECT_EQ(drag->m_SpringJoint->Owner()->Name(), "Rigidbody dragger-1");
    EXPECT_EQ(drag->m_SpringJoint->Owner()->GetTransform().Parent(), &dragObject->GetTransform());
    // A kinematic dragger is not moved by the spring's reaction, so the spring pulls the body
    // towards the pointer and not the other way round.
    EXPECT_TRUE(drag->m_SpringJoint->GetComponent<RigidBody>()->IsKinematic());
}

TEST_F(DragTest, DragFollowsThePointerAtItsDepthEveryFrameThenFlings) {
    UseSpringLine();
    PlayerRagdoll* r = StandingRagdoll();
    // In the log's order string T and D come as a pair for a frame of dragging, while t and E mark
    // the end: T and t are the true and false values collected in tnt, D adds to dragged and E to
    // ends.
    DragEventLog log;
    engine::Transform& spine = Limb(*r, "Armature/Hips/Spine")->GetTransform();
    RigidBody* spineBody = spine.Owner()->GetComponent<RigidBody>();
    // Taken before the press, since the drag overwrites both damping values while it holds the
    // body and has to put these back.
    const float dragBefore = spineBody->Drag(), angularBefore = spineBody->AngularDrag();

    Press(ScreenOf(spine.Position()));
    ASSERT_EQ(Held(), spineBody);
    // The depth is the distance from the ray's start to the body's origin, not to the point on its
    // surface that the cast touched.
    const float depth = engine::Distance(RayOrigin(), spine.Position());
    EXPECT_EQ(log.order, "TD") << "announced in the frame of the press";
    EXPECT_EQ(spineBody->Drag(), drag->Drag);
    EXPECT_EQ(spineBody->AngularDrag(), drag->AngularDrag);

    MoveTo(ScreenOf({0.8f, 2.4f, 0}), 30);
    Frames(60);  // the pointer rests; the dragger closes in on its point
    // One frame for the press, 30 for the move and 60 at rest make 91, with one T and one D
    // expected in each.
    const int dragFrames = 91;
    EXPECT_EQ(log.dragged.size(), static_cast<size_t>(dragFrames));
    EXPECT_EQ(log.tnt, std::vector<bool>(dragFrames, true));
    for (RigidBody* b : log.dragged) ASSERT_EQ(b, spineBody);
    EXPECT_NEAR(engine::Distance(RayOrigin(), drag->jointAttachPos), depth, 1e-3)
        << "the grab depth is kept";
    // The dragger trails its target while the pointer moves. The tight tolerance holds only
    // because of the 60 resting frames before it.
    EXPECT_NEAR(engine::Distance(Dragger().Position(), drag->jointAttachPos), 0, 1e-3);
    EXPECT_LT(engine::Distance(spine.Position(), Dragger().Position()), 0.5f)
        << "the body hangs on the spring";
    EXPECT_GT(spine.Position().y, 1.8f) << "lifted";
    EXPECT_TRUE(r->GetComponent<BodyBoundHandler>()->_isTightlyBound);

    engine::LineRenderer* line = drag->m_SpringRenderer.Get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Owner()->GetTransform().Parent(), &Dragger());
    EXPECT_TRUE(line->Enabled());
    // Point 0 of the line is the dragger's end and point 1 the body's end. Both are world
    // positions, although the line is a child of the dragger.
    EXPECT_NEAR(engine::Distance(line->GetPosition(0), Dragger().Position()), 0, 1e-3);
    EXPECT_NEAR(engine::Distance(line->GetPosition(1), spine.Position()), 0, 1e-4)
        << "held by its origin";

    // A quick upward swipe, let go while the hand is still moving.
    MoveTo(ScreenOf({0.8f, 4.2f, 0}), 6);
    // Read before Release, which runs a frame of its own in which the body already moves on.
    const float releasedAt = spine.Position().y;
    Release();
    // Only the last two letters matter here, as the string already holds a TD pair for each
    // earlier frame.
    EXPECT_EQ(log.order.substr(log.order.size() - 2), "tE");
    EXPECT_EQ(log.ends, 1);
    EXPECT_EQ(log.tnt.back(), false);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_FALSE(line->Enabled());
    EXPECT_EQ(drag->closestRagdollCollider.Get(), nullptr);
    // Exact equality is intended: the saved values must come back as they were, or repeated drags
    // would slowly change how the limb moves.
    EXPECT_EQ(spineBody->Drag(), dragBefore);
    EXPECT_EQ(spineBody->AngularDrag(), angularBefore);
    EXPECT_FALSE(r->GetComponent<BodyBoundHandler>()->_isTightlyBound);
    EXPECT_GT(spineBody->Velocity().y, 2.f) << "let go with the hand's speed";
    Frames(10);
    EXPECT_GT(spine.Position().y, releasedAt + 0.3f) << "flies on after the release";
    // The six swipe frames bring the count from 91 to 97. The release frame adds none, and neither
    // do the ten frames of flight.
    EXPECT_EQ(log.dragged.size(), static_cast<size_t>(dragFrames + 6)) << "nothing after the end";
}

TEST_F(DragTest, BindingTightensDuringTheDragAndLeavesSpringsAndMassesAsTheyWere) {
    PlayerRagdoll* r = StandingRagdoll();
    auto* handler = r->GetComponent<BodyBoundHandler>();
    // Taken before the press, as the later checks are all relative to it: during the drag each
    // value is this plus its config entry, and afterwards it is this again.
    const auto before = BindingOf(*handler);
    const auto& config = handler->ragdollBalanceValues->jointsConfig;
    // Held where it stands: the feet stay on the ground, so only the binding touches the springs.
    Press(ScreenOf(Hips(*r)->GetTransform().Position()));
    ASSERT_NE(Held(), nullptr);
    Frames(20);
    auto during = BindingOf(*handler);
    for (size_t i = 0; i < before.size(); ++i) {
        // Joint i and config entry i belong together, so the order of jointsConfig must match the
        // handler's joint list. The same angularDriveValue is added to both the X and the YZ
        // spring.
        EXPECT_EQ(during[i].x.positionSpring,
                  before[i].x.positionSpring + config[i].angularDriveValue)
            << i;
        EXPECT_EQ(during[i].yz.positionSpring,
                  before[i].yz.positionSpring + config[i].angularDriveValue)
            << i;
        EXPECT_EQ(during[i].mass, before[i].mass + config[i].massValue) << i;
        EXPECT_EQ(handler->joints[i]->BreakForce(), handler->maxBreakValue) << i;
    }
    Release();
    Frames(1);
    auto after = BindingOf(*handler);
    for (size_t i = 0; i < before.size(); ++i) {
        // The whole drive is compared, not just its spring, so a damper or force limit changed by
        // the drag and not restored would show up here too.
        EXPECT_EQ(after[i].x, before[i].x) << i;
        EXPECT_EQ(after[i].yz, before[i].yz) << i;
        EXPECT_EQ(after[i].mass, before[i].mass) << i;
        // Break forces are not put back from the snapshot's values but checked against the stored
        // preference, which SetUp made 750.
        EXPECT_EQ(handler->joints[i]->BreakForce(), 750) << i;
        EXPECT_EQ(handler->joints[i]->BreakTorque(), 750) << i;
    }
    EXPECT_FALSE(r->isDead);
}

// The lift takes a full second so that the tight binding survives it. Only the slam and the
// loosened joints together should be deadly.
TEST_F(DragTest, HardFlingOntoTheGroundKillsThroughABrokenJoint) {
    PlayerRagdoll* r = StandingRagdoll();
    RagdollEventCounter events;
    engine::Transform& spine = Limb(*r, "Armature/Hips/Spine")->GetTransform();
    Press(ScreenOf(spine.Position()));
    ASSERT_NE(Held(), nullptr);
    MoveTo(ScreenOf({0, 4, 0}), 60);
    Frames(20);
    EXPECT_EQ(events.deaths, 0) << "held tightly, nothing breaks";
    // From y = 4 to y = -2 in ten frames is 6 m in a sixth of a second, about 36 m/s for the
    // pointer's target. It ends below the ground, so the pull is still downwards when the body is
    // let go.
    MoveTo(ScreenOf({0, -2, 0}), 10);  // slam it down
    Release();
    Frames(1);
    EXPECT_EQ(r->confJoints.front()->BreakForce(), 750) << "loose again at the stored break force";
    // The break may come some frames after the release, so the test waits up to 90 frames, 1.5 s,
    // instead of checking at a fixed moment.
    ASSERT_TRUE(FramesUntil([&] { return events.deaths > 0; }, 90));
    EXPECT_TRUE(r->isDead);
    EXPECT_GE(events.jointBreaks, 1);
    EXPECT_LT(LiveJoints(*r), 10) << "a joint broke";
}

TEST_F(DragTest, PressesThatFindNothingSuitableGrabNothing) {
    for (bool withLine : {true, false}) {
        SCOPED_TRACE(withLine ? "with a spring line" : "without a spring line");
        // The fixture's own hand goes first, as two drag components would both answer the same
        // press. drag must point to the new component before UseSpringLine writes to it.
        engine::DestroyImmediate(dragObject);  // one hand at a time
        dragObject = Create("Drag");
        drag = dragObject->AddComponent<DragRigidbodyBetter>();
        if (withLine) UseSpringLine();
        RigidBody* box = FloatingBox({0, 1.2f, 0});
        RigidBody* fixed = FloatingBox({1.2f, 1.2f, 0});
        // A kinematic body ignores a spring's pull, so a press on it must be treated like a press
        // on nothing.
        fixed->SetIsKinematic(true);
        Frames(1);
        DragEventLog log;

        Press(ScreenOf({0, 6, 0}));  // sky
        Release();
        Press(ScreenOf(fixed->Position()));
        Release();
        EXPECT_EQ(log.order, "") << "no drag at all";
        EXPECT_EQ(Held(), nullptr);

        Press(ScreenOf(box->Position()));
        EXPECT_EQ(Held(), box);
        Release();
        // Clears what the successful drag logged, so that the empty string below speaks for the
        // last press alone.
        log.Clear();
        Press(ScreenOf({0, 6, 0}));  // empty space after a drag
        Frames(2);
        Release();
        EXPECT_EQ(log.order, "") << "the last grabbed body is not grabbed again";
        // Destroyed at once, not at the end of a frame, because the next round puts new boxes in
        // the same places.
        engine::DestroyImmediate(box->Owner());
        engine::DestroyImmediate(fixed->Owner());
    }
}

TEST_F(DragTest, ScrollWheelMovesTheGrabDepth) {
    RigidBody* box = FloatingBox({0, 1.2f, 0});
    Frames(1);
    Press(ScreenOf(box->Position()));
    ASSERT_EQ(Held(), box);
    const float depth = engine::Distance(RayOrigin(), drag->jointAttachPos);
    In().InjectScroll(2);  // two notches: 0.2 of axis, 1 m at the default sensitivity
    Frames(1);
    EXPECT_NEAR(engine::Distance(RayOrigin(), drag->jointAttachPos), depth + 1, 1e-4);
    // Four notches back are 2 m, which takes the depth from one above the start to one below it.
    // Both checks use the starting depth, so a scroll that was applied twice or lost would show.
    In().InjectScroll(-4);
    Frames(1);
    EXPECT_NEAR(engine::Distance(RayOrigin(), drag->jointAttachPos), depth - 1, 1e-4);
}

TEST_F(DragTest, CrateDragAfterARagdollDragStillTightensThatRagdoll) {
    PlayerRagdoll* r = StandingRagdoll();
    auto* handler = r->GetComponent<BodyBoundHandler>();
    RigidBody* crate = FloatingBox({2, 1.2f, 0});
    crate->SetUseGravity(true);
    Press(ScreenOf(Hips(*r)->GetTransform().Position()));
    Release();
    Frames(2);
    // The precondition that makes the last part meaningful: the binding has to be loose before the
    // crate is picked up.
    ASSERT_FALSE(handler->_isTightlyBound);
    Press(ScreenOf(crate->Position()));
    ASSERT_EQ(Held(), crate);
    Frames(2);
    // The crate is no part of the ragdoll, yet the binding of the ragdoll dragged last follows the
    // crate's drag as well, tight while it lasts and loose at its end.
    EXPECT_TRUE(handler->_isTightlyBound);
    Release();
    EXPECT_FALSE(handler->_isTightlyBound);
}

TEST_F(DragTest, BodyDestroyedDuringTheDragEndsItAtTheRelease) {
    UseSpringLine();
    RigidBody* box = FloatingBox({0, 1.2f, 0});
    Frames(1);
    DragEventLog log;
    Press(ScreenOf(box->Position()));
    ASSERT_EQ(Held(), box);
    // Destroy takes effect only at the end of the frame. The first of the three frames therefore
    // still drags a living box, which gives the second TD, and the other two log nothing.
    engine::Destroy(box->Owner());
    Frames(3);
    EXPECT_EQ(log.order, "TDTD") << "announced while the body lived";
    EXPECT_FALSE(drag->m_SpringRenderer->Enabled());
    EXPECT_EQ(drag->closestRagdollCollider.Get(), nullptr);
    Release();
    // The end is still announced exactly once, so listeners that wait for it are not left hanging
    // when the body has gone.
    EXPECT_EQ(log.order, "TDTDtE");
}

TEST_F(DragTest, SwitchingDraggingOffLetsGoOfTheBody) {
    RigidBody* box = FloatingBox({0, 1.2f, 0});
    Frames(1);
    DragEventLog log;
    Press(ScreenOf(box->Position()));
    ASSERT_EQ(Held(), box);
    const Vec3 at = box->Position();
    // Stands in for whatever turns the hub's event into deactivating the drag object. It is
    // unsubscribed right after use, because the hub would otherwise keep a callback into a
    // finished test.
    EventManager::OnDisableDrag.Subscribe(this, [this](bool off) { dragObject->SetActive(!off); });
    EventManager::DoFireOnDisableDrag(true);  // a modal offer opens
    EventManager::OnDisableDrag.Unsubscribe(this);
    // No frame has run since the event, so deactivation itself must end the drag.
    EXPECT_EQ(log.order.substr(log.order.size() - 2), "tE");
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(box->Drag(), 0) << "its own drag back";
    MoveTo(ScreenOf({1.5f, 3, 0}), 20);
    // The button is still down when the object comes back. Holding it must not resume the old
    // drag; only a new press may grab.
    dragObject->SetActive(true);
    Frames(30);
    EXPECT_LT(engine::Distance(box->Position(), at), 0.01f) << "no spring pulls it any more";
    Release();
    EXPECT_EQ(log.ends, 1);

    Create("NoDragHere")->AddComponent<TurnOffDrag>();
    Frames(1);
    EXPECT_FALSE(dragObject->ActiveSelf());
}

// A screen-space interface over the scene: a button over the left half of the screen and the
// hand cursor, which takes no pointer rays.
class DragUiTest : public DragTest {
protected:
    // The base SetUp comes first because it creates the drag that receives the hand at the end.
    void SetUp() override {
        DragTest::SetUp();
        auto* canvas = Create("Canvas");
        canvas->SetLayer(engine::Layers::UI);
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto* b = Create("Button", &canvas->GetTransform());
        b->SetLayer(engine::Layers::UI);
        auto* rect = b->AddComponent<engine::RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {0.5f, 1};
        // With a zero sizeDelta the rect is exactly its anchors' area: x from 0 to half the width,
        // over the full height.
        rect->sizeDelta = {0, 0};
        b->AddComponent<engine::Picture>();
        button = b->AddComponent<engine::Button>();
        button->onClick.AddListener([this] { ++clicks; });
        hand = Create("Hand", &canvas->GetTransform());
        hand->SetLayer(engine::Layers::UI);
        hand->AddComponent<engine::RectTransform>();
        // The hand sits under the pointer, so if it took rays, the drag would find interface there
        // and refuse presses everywhere.
        hand->AddComponent<engine::Picture>()->raycastTarget = false;
        hand->SetActive(false);
        drag->hand = hand;
    }
    engine::Vec2 HandAt() const {
        Vec3 p = hand->GetTransform().Position();
        return {p.x, p.y};
    }
    engine::Button* button = nullptr;
    engine::SceneObject* hand = nullptr;
    int clicks = 0;
};

TEST_F(DragUiTest, PressOverAButtonGrabsNothingAndHidesTheHand) {
    RigidBody* behind = FloatingBox({-1, 1.2f, 0});
    button->Owner()->AddComponent<PointerInputController>();
    Frames(1);
    // Checks that the box really projects into the button's half. Otherwise the press could miss
    // it for the wrong reason.
    ASSERT_LT(ScreenOf(behind->Position()).x, engine::Screen::Width() / 2.f) << "behind the button";
    DragEventLog log;
    engine::LogCapture lines;
    Press(ScreenOf(behind->Position()));
    EXPECT_TRUE(drag->IsPointerOverUIElement());
    EXPECT_EQ(Held(), nullptr);
    EXPECT_FALSE(hand->ActiveSelf());
    Frames(3);
    Release();
    EXPECT_EQ(log.order, "");
    EXPECT_EQ(clicks, 1) << "the press was the button's";
    EXPECT_FALSE(hand->ActiveSelf());
    // The captured lines are compared as a whole, including their order, spelling and trailing
    // space, and any further log line fails the test.
    EXPECT_EQ(lines.Lines(), (std::vector<std::string>{
                                 ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> OnPinterDown ",
                                 ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> OnPointerClick ",
                             }));
}

TEST_F(DragUiTest, HandShowsAtTheFingerThenFollowsAndHidesOverButtons) {
    RigidBody* box = FloatingBox({1, 1.2f, 0});
    Frames(1);
    const engine::Vec2 down = ScreenOf(box->Position());
    Press(down);
    EXPECT_EQ(Held(), box);
    EXPECT_TRUE(hand->ActiveSelf());
    EXPECT_NEAR((HandAt() - down).Length(), 0, 0.01f) << "at once where the finger came down";

    MoveTo(down + engine::Vec2(60, 30));
    // The move is (60, 30) pixels, about 67.1 long, so after one frame the hand should be about
    // 11.2 pixels from where it began.
    const float moved = (HandAt() - down).Length();
    const float step = engine::Vec2(60, 30).Length();
    EXPECT_NEAR(moved, step / 6, 0.5f) << "a sixth of the way in a 1/60 s frame";
    // If each frame covers a sixth of what remains, 60 more leave far less than a pixel, well
    // within the half pixel allowed.
    Frames(60);
    EXPECT_NEAR((HandAt() - (down + engine::Vec2(60, 30))).Length(), 0, 0.5f) << "caught up";

    MoveTo({50, down.y});  // over the button, still holding the box
    EXPECT_FALSE(hand->ActiveSelf());
    MoveTo(down);
    EXPECT_TRUE(hand->ActiveSelf());
    Release();
    EXPECT_FALSE(hand->ActiveSelf());
    // The pointer crossed the button while pressed, but the press neither began nor ended there,
    // so it is no click.
    EXPECT_EQ(clicks, 0);
}

TEST_F(DragTest, DragRagdollHooksOnPressAndLetsGoOnlyBeyondItsReach) {
    auto* o = Create("Hook");
    o->GetTransform().SetPosition({0, 1.2f, 1});
    // Kinematic, so the hook stays put as the fixed end of the spring, and its position can be
    // compared exactly later.
    o->AddComponent<RigidBody>()->SetIsKinematic(true);
    auto* spring = o->AddComponent<engine::SpringJoint>();
    auto* line = o->AddComponent<engine::LineRenderer>();
    auto* hook = o->AddComponent<DragRagdoll>();
    RigidBody* box = FloatingBox({0, 1.2f, 2});
    // The component finds its camera and line and sets up the spring by itself within this frame;
    // the test assigns none of them.
    Frames(1);
    EXPECT_EQ(hook->mainCamera.Get(), camera);
    EXPECT_EQ(hook->lineRenderer.Get(), line);
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_FALSE(spring->AutoConfigureConnectedAnchor());

    Press(ScreenOf(box->Position()));
    EXPECT_TRUE(hook->isDragging);
    EXPECT_EQ(hook->targetRigidbody.Get(), box);
    EXPECT_EQ(spring->ConnectedBody().Get(), box);
    EXPECT_EQ(spring->Spring(), hook->springForce);
    EXPECT_EQ(spring->Damper(), 0);
    Release();
    Frames(5);
    EXPECT_TRUE(hook->isDragging) << "a release does not let go";
    EXPECT_EQ(line->GetPosition(0), o->GetTransform().Position());
    EXPECT_EQ(line->GetPosition(1), box->Position());

    // Moves the box from 1 m to 7 m from the hook, which is at z = 1. Distance is the only thing
    // that lets go here, as the release above did not.
    box->SetPosition({0, 1.2f, 8});  // out of reach
    Frames(1);
    EXPECT_FALSE(hook->isDragging);
    EXPECT_EQ(spring->ConnectedBody().Get(), nullptr);
}

}  // namespace
