// The animator on the virtual clock: clips drive children's transforms and active flags, states
// change by name, by parameters and at a clip's end, clip events call methods by name once as
// the clip passes them, speed scales time, and the two-bone pass reaches hand and foot goals.
#include "engine/anim/Animator.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// The list is a function-local static, so it outlives the engine and every rig; the AnimatorTest
// constructor empties it, and a test that runs several cases must empty it again for each.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A clip event finds its method by the string given to r.Method, not by the C++ name, so both must
// change together. One method takes no argument and one takes an int, which covers both shapes of
// event used below.
class ClipEventProbe : public Component {
    COMPONENT(ClipEventProbe)
public:
    void Hit() { Calls().push_back("Hit"); }
    void Count(int n) { Calls().push_back("Count:" + std::to_string(n)); }
    static void Reflect(Reflector<ClipEventProbe>& r) {
        r.Method("Hit", &ClipEventProbe::Hit);
        r.Method("Count", &ClipEventProbe::Count);
    }
};
REGISTER_COMPONENT(ClipEventProbe);

// Sets its goal again in every IK callback and counts the callbacks. It looks the Animator up on
// its own object, so it has to sit beside one.
class IKProbe : public Component, public AnimatorIKReceiver {
    COMPONENT(IKProbe)
public:
    Vec3 goal;
    int passes = 0;
    void OnAnimatorIK(int) override {
        ++passes;
        auto* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::RightHand, goal);
        // Position and weight are set separately; with weight 1 the hand is expected at the goal
        // itself, not part of the way there.
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    }
};

class AnimatorTest : public testing_support::EngineFixture {
protected:
    AnimatorTest() { Calls().clear(); }
    // Members are destroyed only after this body has run, so ShutDown happens while clips_ still
    // owns the clips that the animators' states point to.
    ~AnimatorTest() override { ShutDown(); }

    // A clip turning "Arm" from 0 to -90 degrees about x over one second.
    AnimationClip* Clip(std::string name, float length, bool loop) {
        auto clip = std::make_unique<AnimationClip>();
        clip->SetName(std::move(name));
        clip->length = length;
        clip->loop = loop;
        clips_.push_back(std::move(clip));
        // The clip has no curves or events yet; callers add them through this pointer. It stays
        // valid as clips_ grows, because the vector moves the unique_ptrs and not the clips.
        return clips_.back().get();
    }
    // The path names a child of the animator's object. Each key is a time in seconds and three
    // numbers: degrees for Rotation, units for Position, and for Active only the first counts
    // here, 1 for on and 0 for off.
    static AnimCurve Curve(std::string path, AnimProperty p, std::vector<AnimKey> keys) {
        AnimCurve c;
        c.path = std::move(path);
        c.property = p;
        c.keys = std::move(keys);
        return c;
    }
    // Each call overwrites root_, arm_ and flag_, so a test that builds a second rig must destroy
    // the first while it still has the pointer. The animator comes back without states.
    Animator* Rig() {
        root_ = Create("Rig");
        arm_ = Create("Arm", &root_->GetTransform());
        flag_ = Create("Flag", &root_->GetTransform());
        return root_->AddComponent<Animator>();
    }
    // An empty next means that no state follows when the clip ends.
    static AnimatorState State(std::string name, AnimationClip* clip, std::string next = {}) {
        AnimatorState s;
        s.name = std::move(name);
        s.clip = clip;
        s.next = std::move(next);
        return s;
    }

    SceneObject* root_ = nullptr;
    SceneObject* arm_ = nullptr;
    SceneObject* flag_ = nullptr;
    // Owns the clips; AnimatorState keeps only a raw pointer.
    std::vector<std::unique_ptr<AnimationClip>> clips_;
};

TEST_F(AnimatorTest, ClipDrivesChildrenAndHoldsItsLastPose) {
    Animator* a = Rig();
    AnimationClip* c = Clip("Pull", 1, false);
    c->curves.push_back(Curve("Arm", AnimProperty::Rotation, {{0, {0, 0, 0}}, {1, {-90, 0, 0}}}));
    c->curves.push_back(Curve("Arm", AnimProperty::Position, {{0, {0, 0, 0}}, {1, {0, 2, 0}}}));
    c->curves.push_back(Curve("Flag", AnimProperty::Active, {{0, {1, 0, 0}}, {0.5f, {0, 0, 0}}}));
    a->states.push_back(State("Pull", c));
    Frames(30);  // half a second
    EXPECT_NEAR(arm_->GetTransform().LocalPosition().y, 1.0f, 0.02f);
    // Euler angles may come back as 315 instead of -45; remainder by 360 folds both to -45. A
    // frame turns the arm by 1.5 degrees, so the tolerance of 1 would show a clip time that is one
    // frame off.
    EXPECT_NEAR(std::remainder(arm_->GetTransform().LocalEulerAngles().x, 360.f), -45, 1.0f);
    EXPECT_FALSE(flag_->ActiveSelf());
    // This brings the time to 1.5 s, past the end of the one-second clip, so the values must be
    // those of the last keys.
    Frames(60);
    EXPECT_NEAR(arm_->GetTransform().LocalPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(std::remainder(arm_->GetTransform().LocalEulerAngles().x, 360.f), -90, 0.5f);
}

TEST_F(AnimatorTest, StateChangesByNameParametersAndClipEnd) {
    Animator* a = Rig();
    AnimationClip* idle = Clip("Idle", 1, true);
    AnimationClip* pull = Clip("Pull", 0.5f, false);
    pull->curves.push_back(
        Curve("Arm", AnimProperty::Position, {{0, {0, 0, 0}}, {0.5f, {1, 0, 0}}}));
    // Idle comes first and is the state the animator starts in, as no Play call precedes the first
    // check.
    a->states = {State("Idle", idle), State("Pull", pull, "Idle"), State("Hold", idle)};
    a->parameters = {{"Go", AnimatorParameterType::Trigger, 0},
                     {"Power", AnimatorParameterType::Float, 0}};
    AnimatorTransition byTrigger{"Idle", "Pull", {{"Go", AnimatorConditionMode::If, 0}}};
    // The empty source name ties this transition to no single state; here it fires while Idle
    // plays.
    AnimatorTransition byFloat{"", "Hold", {{"Power", AnimatorConditionMode::Greater, 5}}};
    a->transitions = {byTrigger, byFloat};
    Frames(2);
    EXPECT_EQ(a->CurrentState(), "Idle");
    a->SetTrigger("Go");
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Pull");
    EXPECT_FALSE(a->GetBool("Go")) << "a transition uses its trigger up";
    // Pull lasts 0.5 s, or 30 frames, so 40 frames take it past its end. The trigger is already
    // used up and cannot start it again.
    Frames(40);
    EXPECT_EQ(a->CurrentState(), "Idle") << "a finished clip moves on to its next state";
    a->SetFloat("Power", 4);
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Idle");
    a->SetFloat("Power", 6);
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Hold");
    // No frame runs after Play: Power is still 6, so an update could take the float transition to
    // Hold again. The failed Play must leave the current state alone.
    EXPECT_TRUE(a->Play("Pull"));
    EXPECT_FALSE(a->Play("Nowhere"));
    EXPECT_EQ(a->CurrentState(), "Pull");
}

TEST_F(AnimatorTest, ClipEventsCallMethodsByNameOncePerPass) {
    struct Case {
        const char* name;
        bool loop;
        float eventTime;
        float speed;
        int frames;
        size_t calls;
    };
    // At 60 frames a second, 50 frames are 0.83 s and miss an event at 1 s, while 31 frames at
    // double speed are 1.03 s and reach it. The loop runs 2.67 s and passes 0.5, 1.5 and 2.5,
    // hence three calls.
    const Case cases[] = {
        {"at the start", false, 0, 1, 5, 1},
        {"at the end of a one-shot", false, 1, 1, 90, 1},
        {"not yet reached", false, 1, 1, 50, 0},
        {"double speed reaches it sooner", false, 1, 2, 31, 1},
        {"a loop passes it every lap", true, 0.5f, 1, 160, 3},
        {"speed zero never gets there", false, 0.5f, 0, 120, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Calls().clear();
        Animator* a = Rig();
        root_->AddComponent<ClipEventProbe>();
        AnimationClip* c = Clip(k.name, 1, k.loop);
        c->events.push_back({k.eventTime, "Hit", {}});
        a->states.push_back(State("Play", c));
        a->speed = k.speed;
        Frames(k.frames);
        EXPECT_EQ(Calls().size(), k.calls);
        // The old rig must go before the next case, or its animator and probe would go on adding
        // calls to the shared list.
        DestroyImmediate(root_);
    }
}

TEST_F(AnimatorTest, EventArgumentAndSlowMotion) {
    Animator* a = Rig();
    root_->AddComponent<ClipEventProbe>();
    AnimationClip* c = Clip("Count", 1, false);
    c->events.push_back({1, "Count", 7});
    a->states.push_back(State("Play", c));
    Time::SetTimeScale(0.25f);
    Frames(200);  // 3.3 s real, 0.83 s scaled
    EXPECT_TRUE(Calls().empty());
    // 250 frames in all are 4.17 s real and 1.04 s scaled, just past the event at 1 s.
    Frames(50);
    // Restored before the ASSERT, which leaves the test at once when it fails and would skip the
    // reset.
    Time::SetTimeScale(1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "Count:7");
}

TEST_F(AnimatorTest, PhysicsModeAdvancesByWholeSteps) {
    Animator* a = Rig();
    AnimationClip* c = Clip("Move", 1, false);
    c->curves.push_back(Curve("Arm", AnimProperty::Position, {{0, {0, 0, 0}}, {1, {1, 0, 0}}}));
    a->states.push_back(State("Move", c));
    a->animatePhysics = true;
    // Frames of 1/60 s against steps of 0.02 s: the clip time follows the steps, not the frames.
    Frames(3);  // 0.05 s: two steps
    // Following the frames would give 0.05; the 0.01 s left over waits for the next step.
    EXPECT_NEAR(a->StateTime(), 0.04f, 1e-5f);
    Frames(3);  // 0.1 s: five steps
    EXPECT_NEAR(a->StateTime(), 0.1f, 1e-5f);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsStill) {
    Animator* a = Rig();
    AnimationClip* c = Clip("Move", 1, false);
    c->curves.push_back(Curve("Arm", AnimProperty::Position, {{0, {0, 0, 0}}, {1, {1, 0, 0}}}));
    a->states.push_back(State("Move", c));
    a->SetEnabled(false);
    Frames(30);
    EXPECT_EQ(arm_->GetTransform().LocalPosition().x, 0);
    a->SetEnabled(true);
    // The result is 0.5 and not 1, so the 30 disabled frames did not count towards the clip's
    // time.
    Frames(30);
    EXPECT_NEAR(arm_->GetTransform().LocalPosition().x, 0.5f, 0.02f);
}

TEST_F(AnimatorTest, TwoBoneLimbReachesItsGoal) {
    // An arm like the ragdoll's: shoulder, elbow 0.3 below, hand 0.3 below that.
    SceneObject* body = Create("Body");
    SceneObject* upper = Create("UpperArm", &body->GetTransform());
    SceneObject* lower = Create("LowerArm", &upper->GetTransform());
    SceneObject* hand = Create("Hand", &lower->GetTransform());
    upper->GetTransform().SetLocalPosition({0.2f, 1.4f, 0});
    lower->GetTransform().SetLocalPosition({0, -0.3f, 0.01f});
    hand->GetTransform().SetLocalPosition({0, -0.3f, 0});
    auto* a = body->AddComponent<Animator>();
    AnimatorIKLimb limb;
    // This value links the limb to the goal that IKProbe sets; both must name the same hand.
    limb.goal = AvatarIKGoal::RightHand;
    limb.upper = &upper->GetTransform();
    limb.lower = &lower->GetTransform();
    limb.end = &hand->GetTransform();
    a->ikLimbs.push_back(limb);
    // The clip has no curves, so whatever moves the arm here is the IK pass.
    a->states.push_back(State("Idle", Clip("Idle", 1, true)));
    auto* probe = body->AddComponent<IKProbe>();
    struct Case {
        Vec3 goal;
        float expectedDistance;  // from the hand to the goal after the pass
    };
    // The shoulder is at (0.2, 1.4, 0) and the arm reaches about 0.6. The first two goals are 0.4
    // away; the third is 1.0 away, which leaves 1.0 - 0.6 = 0.4 between hand and goal.
    const Case cases[] = {
        {{0.6f, 1.4f, 0}, 0},     // straight out to the side, in reach
        {{0.2f, 1.4f, 0.4f}, 0},  // forward, elbow bent
        {{0.2f, 2.4f, 0}, 0.4f},  // out of reach: the arm points at it, fully stretched
    };
    for (const Case& k : cases) {
        probe->goal = k.goal;
        // One frame for each goal gives one IK pass each, which the count of 3 at the end relies
        // on.
        Frames(1);
        Vec3 h = hand->GetTransform().Position();
        EXPECT_NEAR((h - k.goal).Length(), k.expectedDistance, 0.01f);
        EXPECT_NEAR((lower->GetTransform().Position() - upper->GetTransform().Position()).Length(),
                    0.3f, 1e-3f)
            << "bones keep their lengths";
    }
    EXPECT_EQ(probe->passes, 3);
}

}  // namespace
