// Tween timing on the virtual clock (scaled and real time), easing curves, loops, sequences,
// kills, destroyed targets, delayed calls and shakes.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;
using engine::Vec3;
using testing_support::EngineFixture;
using Lines = std::vector<std::string>;

// Runs tweens on a clock that moves by a chosen step per frame, and checks values, callback order
// and frame numbers against times worked out by hand. A test makes its objects and tweens first,
// steps time with Frames, then reads the state. Frame 0 already advances a tween, so one lasting n
// steps from the start completes while FrameCount reads n - 1. Widget supplies a fade target that
// starts tweens from Update or LateUpdate, which sit before and after the tween step. Many
// callbacks capture locals by reference, so those must live while frames still run.
class TweenTest : public EngineFixture {
protected:
    // The transform belongs to the new scene object, so the reference holds until that object is
    // destroyed.
    engine::Transform& MakeTransform(Vec3 at = {}) {
        auto* o = Create("tweened");
        o->GetTransform().SetPosition(at);
        return o->GetTransform();
    }
    float X(engine::Transform& t) { return t.Position().x; }
};

// A component that can be faded and that makes tweens at chosen points of the frame.
class Widget : public engine::Component, public engine::Fadeable {
public:
    float Alpha() const override { return alpha; }
    void SetAlpha(float a) override {
        alpha = a;
        ++writes;
    }
    // The flag is cleared in the same call, so setting it once makes one tween and not one per
    // frame.
    void Update() override {
        if (makeInUpdate) MakeTween("update");
        makeInUpdate = false;
    }
    void LateUpdate() override {
        if (makeInLateUpdate) MakeTween("late");
        makeInLateUpdate = false;
    }
    // The label is captured by value because the callback runs frames after this call has
    // returned. The entry pairs it with the frame of completion, for example "update@4".
    void MakeTween(std::string label) {
        Tweens::Fade(*this, 0.f, 0.5f).OnComplete([this, label] {
            done.push_back(label + "@" + std::to_string(engine::Time::FrameCount()));
        });
    }
    // Starts opaque so that the fade to 0 has a full range to cover.
    float alpha = 1;
    int writes = 0;
    bool makeInUpdate = false, makeInLateUpdate = false;
    Lines done;
};

// The expected count is the time needed divided by the time a frame gives. At quarter speed a 1/60
// s frame gives 1/240 s, so one second takes 240 frames; a 0.5 s delay plus 1 s at 0.1 s per frame
// takes 15.
TEST_F(TweenTest, CompletesInTheFirstFrameThatReachesDelayPlusDuration) {
    struct Case {
        const char* name;
        float timeScale;
        bool realTime;
        float delay, duration;
        double dt;
        int frames;
    };
    const Case cases[] = {
        {"scaled", 1, false, 0, 1, 1.0 / 60, 60},
        {"scaled at quarter speed takes four times as long", 0.25f, false, 0, 1, 1.0 / 60, 240},
        {"real time ignores a quarter time scale", 0.25f, true, 0, 1, 1.0 / 60, 60},
        {"real time runs while the game is frozen", 0, true, 0, 0.5f, 0.1, 5},
        {"delay before a scaled tween", 1, false, 0.5f, 1, 0.1, 15},
        {"delay of a real tween is real too", 0.25f, true, 0.5f, 1, 0.1, 15},
        {"zero duration lands in the first frame", 1, false, 0, 0, 1.0 / 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::SetTimeScale(c.timeScale);
        engine::Transform& t = MakeTransform();
        int completed = 0;
        Tweens::Move(t, {10, 0, 0}, c.duration)
            .SetEase(Ease::Linear)
            .SetDelay(c.delay)
            .SetUpdate(c.realTime)
            .OnComplete([&] { ++completed; });
        // Stops one frame short of the end, so a tween that finishes early is caught here and one
        // that finishes late is caught after the next step. For the zero duration this runs 0
        // frames.
        Frames(c.frames - 1, c.dt);
        EXPECT_EQ(completed, 0);
        EXPECT_LT(X(t), 10.f);
        Frames(1, c.dt);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(X(t), 10.f) << "the final value is written exactly";
        // Further frames prove that completion is reported once and not again on later steps.
        Frames(3, c.dt);
        EXPECT_EQ(completed, 1);
    }
}

// Both fades last 0.5 s, which is five steps of 0.1 s. The one made in Update uses frames 0 to 4;
// the one made in LateUpdate misses the step of frame 1 and uses frames 2 to 6.
TEST_F(TweenTest, FirstMovesInTheNextAdvanceAfterItIsMade) {
    auto* w = Create()->AddComponent<Widget>();
    w->makeInUpdate = true;  // frame 0, before that frame's tween step: moves in frame 0
    Frames(1, 0.1);
    w->makeInLateUpdate = true;  // frame 1, after the tween step: moves from frame 2
    Frames(10, 0.1);
    // Frame count is read during the frame, so frame 0 reads 0.
    EXPECT_EQ(w->done, (Lines{"update@4", "late@6"}));
}

// The first move uses frames 0 to 4 and its callback creates the second, which uses frames 5 to 9.
// If the new tween were also stepped in the frame that made it, it would end at frame 8.
TEST_F(TweenTest, TweenMadeInACallbackWaitsForTheNextAdvance) {
    engine::Transform& t = MakeTransform();
    Lines log;
    Tweens::MoveX(t, 1.f, 0.5f).OnComplete([&] {
        log.push_back("first@" + std::to_string(engine::Time::FrameCount()));
        Tweens::MoveX(t, 2.f, 0.5f).OnComplete([&] {
            log.push_back("second@" + std::to_string(engine::Time::FrameCount()));
        });
    });
    Frames(12, 0.1);
    EXPECT_EQ(log, (Lines{"first@4", "second@9"}));
    EXPECT_EQ(X(t), 2.f);
}

TEST_F(TweenTest, EasingCurvesEndOnTheirEndpointsAndPassKnownMidpoints) {
    // Walks the enum's own name table, so a newly added curve gets the round trip and endpoint
    // checks without an edit here.
    for (const char* name : engine::EnumNames<Ease>::names) {
        SCOPED_TRACE(name);
        auto ease = engine::EaseFromName(name);
        ASSERT_TRUE(ease.has_value());
        EXPECT_EQ(engine::EaseName(*ease), name);
        // Endpoints are compared exactly because tweens must land on their start and end values,
        // not near them. The checks just inside the range catch a curve that jumps there.
        EXPECT_EQ(engine::Evaluate(*ease, 0), 0.f);
        EXPECT_EQ(engine::Evaluate(*ease, 1), 1.f);
        EXPECT_NEAR(engine::Evaluate(*ease, 1e-6f), 0.f, 0.01f) << "continuous at the start";
        EXPECT_NEAR(engine::Evaluate(*ease, 1 - 1e-6f), 1.f, 0.01f) << "continuous at the end";
    }
    struct Mid {
        Ease ease;
        float at, value;
    };
    // The values follow from the formulas: InQuart at 0.5 is 0.5 to the fourth, 0.0625, and
    // OutQuint is 1 - 0.5 to the fifth, 0.96875. In and Out partners mirror each other, so
    // InBounce 0.234375 and OutBounce 0.765625 add up to 1. The Back curves leave the 0 to 1 range
    // by design.
    const Mid mids[] = {
        {Ease::Linear, 0.5f, 0.5f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},  {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},    {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const Mid& m : mids) {
        SCOPED_TRACE(std::string(engine::EaseName(m.ease)));
        EXPECT_NEAR(engine::Evaluate(m.ease, m.at), m.value, 1e-5f);
    }
    EXPECT_GT(engine::Evaluate(Ease::OutElastic, 0.1f), 1.f) << "elastic overshoots early";
    EXPECT_EQ(engine::EaseFromName("outback"), Ease::OutBack) << "content may differ in case";
    EXPECT_FALSE(engine::EaseFromName("OutWobble").has_value());
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
    Frames(5, 0.1);
    EXPECT_NEAR(v, 0.75f, 1e-5f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        int frames;  // of 0.05 s
        float value;
        bool done;
    };
    // A pass lasts 1 s, which is 20 frames. After 25 frames the second pass is a quarter through:
    // Restart gives 0.25 and Yoyo, running back, gives 0.75. Incremental after 30 frames gives 1 +
    // 0.5. Endless yoyo after 225 frames has finished 11 passes, so the twelfth runs back and also
    // reads 0.75.
    const Case cases[] = {
        {"restart, second pass", 2, LoopType::Restart, 25, 0.25f, false},
        {"restart ends on the end value", 2, LoopType::Restart, 40, 1, true},
        {"yoyo goes back", 2, LoopType::Yoyo, 25, 0.75f, false},
        {"yoyo of two passes ends on the start value", 2, LoopType::Yoyo, 40, 0, true},
        {"yoyo of three passes ends on the end value", 3, LoopType::Yoyo, 60, 1, true},
        {"incremental adds the change again", 2, LoopType::Incremental, 30, 1.5f, false},
        {"incremental end", 2, LoopType::Incremental, 40, 2, true},
        {"endless restart keeps going", -1, LoopType::Restart, 205, 0.25f, false},
        {"endless yoyo keeps going", -1, LoopType::Yoyo, 225, 0.75f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float v = 0;
        bool done = false;
        Tween t = Tweens::Value(0, 1, 1, [&](float x) { v = x; })
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { done = true; });
        Frames(c.frames, 0.05);
        EXPECT_NEAR(v, c.value, 1e-4f);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(t.IsActive(), !c.done);
        // Cases that are still running hold references to v and done, which end with this
        // iteration, so the tween has to be stopped before the next case steps time.
        t.Kill();
    }
}

TEST_F(TweenTest, SequencePlacesTweensIntervalsAndCallbacksInOrder) {
    engine::Transform& t = MakeTransform();
    Lines log;
    // Builds a callback that logs its label with the current frame. The label pointer is copied
    // and the log is shared by reference, so the callbacks can outlive the call to note but not
    // the log.
    auto note = [&](const char* what) {
        return [&log, what] {
            log.push_back(std::string(what) + "@" + std::to_string(engine::Time::FrameCount()));
        };
    };
    float joined = 0;
    // 0.05 s frames; after the prepended 0.25 s: begin 0.25, move 0.75-1.75 alongside the value
    // 0.75-1.25, inserted callback 1.0, end 1.75.
    Tweens::Sequence()
        .AppendCallback(note("begin"))
        .AppendInterval(0.5f)
        .Append(Tweens::MoveX(t, 1.f, 1.f).SetEase(Ease::Linear).OnComplete(note("moved")))
        .Join(Tweens::Value(0, 1, 0.5f, [&](float x) { joined = x; }).OnComplete(note("joined")))
        .AppendCallback(note("end"))
        .InsertCallback(0.75f, note("inserted"))
        .PrependInterval(0.25f)
        .OnComplete(note("done"));
    // The move is due to begin at exactly this time, so the coordinate must still be at its start.
    Frames(15, 0.05);  // t = 0.75
    EXPECT_EQ(X(t), 0.f) << "a tween in a sequence waits for its place";
    // The 1 s move is halfway, 0.5 s after its start at 0.75, while the 0.5 s value tween joined
    // to it has just ended.
    Frames(10, 0.05);  // t = 1.25
    EXPECT_NEAR(X(t), 0.5f, 1e-4f);
    EXPECT_EQ(joined, 1.f);
    Frames(20, 0.05);
    EXPECT_EQ(X(t), 1.f);
    // A time t is reached in frame t / 0.05 - 1, so 0.25 s gives frame 4 and 1.75 s gives frame
    // 34. The inserted callback was placed at 0.75 and moved to 1.0 by the later prepend, hence
    // frame 19. Three entries share frame 34, and there the order is the tween's own completion,
    // the callback after it, then the whole sequence.
    EXPECT_EQ(log, (Lines{"begin@4", "inserted@19", "joined@24", "moved@34", "end@34", "done@34"}));
}

TEST_F(TweenTest, SequenceLoopsReplayTheirContents) {
    engine::Transform& t = MakeTransform();
    // Yoyo: back through the second tween and then the first; the first must have the last
    // word on the shared coordinate on the way back.
    int endCalls = 0;
    Tweens::Sequence()
        .Append(Tweens::LocalMoveX(t, 1.f, 1.f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveX(t, 3.f, 1.f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++endCalls; })
        .SetLoops(2, LoopType::Yoyo);
    struct Sample {
        int frames;
        float x;
    };
    // 0.4 s frames cross from one tween to the other inside a frame, both ways.
    const Sample samples[] = {{1, 0.4f}, {2, 1.4f}, {2, 3}, {3, 0.8f}, {2, 0}};
    for (const Sample& s : samples) {
        Frames(s.frames, 0.4);
        EXPECT_NEAR(X(t), s.x, 1e-4f) << "at frame " << engine::Time::FrameCount();
    }
    // The pass back starts from the end where this callback sits, and must not fire it a second
    // time.
    EXPECT_EQ(endCalls, 1) << "callbacks fire going forwards";

    // Restart: each pass starts from the first tween's start again and fires every callback.
    engine::Transform& u = MakeTransform();
    int startCalls = 0;
    endCalls = 0;
    Tweens::Sequence()
        .AppendCallback([&] { ++startCalls; })
        .Append(Tweens::LocalMoveX(u, 1.f, 1.f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++endCalls; })
        .SetLoops(3, LoopType::Restart);
    // At 1.2 s the second pass is 0.2 s in. The coordinate reads 0.2 and not 1.2, so the repeated
    // tween starts from its first start value and not from where the last pass left it.
    Frames(12, 0.1);
    EXPECT_NEAR(X(u), 0.2f, 1e-4f);
    Frames(30, 0.1);
    EXPECT_EQ(X(u), 1.f);
    EXPECT_EQ(startCalls, 3);
    EXPECT_EQ(endCalls, 3);
}

// One step is enough for the tween to count as moved. Append then logs a message and leaves the
// sequence empty, while the tween needs nine more steps of 0.1 s to finish its second.
TEST_F(TweenTest, SequenceRefusesATweenThatAlreadyMoved) {
    engine::LogCapture logs;
    engine::Transform& t = MakeTransform();
    Tween loose = Tweens::MoveX(t, 1.f, 1.f).SetEase(Ease::Linear);
    Frames(1, 0.1);
    auto seq = Tweens::Sequence().Append(loose);
    EXPECT_TRUE(logs.Contains("cannot join a sequence"));
    Frames(9, 0.1);
    EXPECT_EQ(X(t), 1.f) << "the refused tween keeps running on its own";
    EXPECT_FALSE(seq.IsActive()) << "an empty sequence completes at once";
}

TEST_F(TweenTest, AxisMovesKeepTheOtherCoordinatesAndRelativeAddsToTheStart) {
    engine::Transform& cam = MakeTransform({5, 1, 2});
    // Two tweens share one transform at the same time. Writing back a whole stored position from
    // either would undo the other's axis, so each may change just its own coordinate.
    Tweens::MoveZ(cam, -30.f, 1.f);
    Tweens::MoveY(cam, 20.f, 1.f);
    engine::Transform& notice = MakeTransform({0, 570, 0});
    // Relative turns the 100 into an offset from the start: 570 + 100 = 670.
    Tweens::LocalMoveY(notice, 100.f, 1.f).SetRelative();
    Frames(10, 0.1);
    EXPECT_EQ(cam.Position(), (Vec3{5, 20, -30}));
    EXPECT_EQ(notice.LocalPosition(), (Vec3{0, 670, 0}));
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    engine::Transform& a = MakeTransform();
    engine::Transform& b = MakeTransform();
    Lines log;
    Tweens::MoveX(a, 1.f, 1.f).OnComplete([&] { log.push_back("a.x done"); }).OnKill([&] {
        log.push_back("a.x killed");
    });
    Tweens::Scale(a, 2.f, 1.f).OnComplete([&] { log.push_back("a.scale done"); });
    Tweens::MoveX(b, 1.f, 1.f).OnComplete([&] { log.push_back("b done"); });
    Frames(5, 0.1);
    float frozen = X(a);
    // The transform's address is the key that finds its tweens, and the result is how many were
    // stopped: the move and the scale. Without the complete flag the kill callback runs, the
    // completion callbacks do not, and the value stays where it was.
    EXPECT_EQ(Tweens::Kill(&a), 2);
    EXPECT_FALSE(Tweens::IsTweening(&a));
    Frames(10, 0.1);
    EXPECT_EQ(X(a), frozen);
    EXPECT_EQ(X(b), 1.f);
    EXPECT_EQ(log, (Lines{"a.x killed", "b done"}));

    // Kill with complete sends the tween to its end first.
    log.clear();
    Tweens::MoveX(a, 7.f, 1.f).OnComplete([&] { log.push_back("done"); }).OnKill([&] {
        log.push_back("killed");
    });
    Frames(2, 0.1);
    // The complete flag writes the end value and reports completion before the kill callback,
    // though just 0.2 s of the second has passed.
    Tweens::Kill(&a, true);
    EXPECT_EQ(X(a), 7.f);
    EXPECT_EQ(log, (Lines{"done", "killed"}));
    EXPECT_EQ(GetEngine().Tweens().Count(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillTweensAndMakeNewOnes) {
    engine::Transform& t = MakeTransform();
    int updates = 0, completes = 0, kills = 0;
    // The handle is declared before the tween is made, so the callback can capture it by reference
    // and find it filled in by the time frames run.
    Tween self;
    self = Tweens::MoveX(t, 1.f, 1.f)
               .OnUpdate([&] {
                   if (++updates == 3) self.Kill();  // from its own callback
               })
               .OnComplete([&] { ++completes; })
               .OnKill([&] { ++kills; });
    // A tween whose callback kills the next tween in the walk and the whole target.
    engine::Transform& u = MakeTransform();
    int victimUpdates = 0;
    Tween victim;
    // Made before its victim, so it is stepped first and the victim never gets an update. It stops
    // the victim through the handle and through the target, and adds a tween on each step, so the
    // manager's list changes while it is being walked.
    Tweens::Value(0, 1, 1, [&](float) {
        victim.Kill();
        Tweens::Kill(&u);
        Tweens::Value(0, 1, 0.1f, [](float) {});
    }).SetLoops(-1);
    victim = Tweens::MoveX(u, 1.f, 1.f).OnUpdate([&] { ++victimUpdates; });
    Frames(20, 0.1);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(victimUpdates, 0);
    EXPECT_EQ(X(u), 0.f);
}

TEST_F(TweenTest, DestroyedTargetDropsItsTweensSilently) {
    // Deferred destruction: the object dies at the end of the frame; the tween is dropped at its
    // next step without writing or calling anything.
    auto* w = Create("widget")->AddComponent<Widget>();
    int calls = 0;
    Tween fade = Tweens::Fade(*w, 0.f, 1.f)
                     .OnUpdate([&] { ++calls; })
                     .OnComplete([&] { ++calls; })
                     .OnKill([&] { ++calls; });
    Frames(3, 0.1);
    engine::Destroy(w->Owner());
    Frames(1, 0.1);  // still alive for this frame's tween step, gone at its end
    // Counts the updates made while the widget was alive. Any later rise would be a callback after
    // its death, and that includes the kill callback.
    int before = calls;
    Frames(10, 0.1);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(fade.IsActive());

    // Destroyed at once from another tween's callback in the same step; a value tween tied to
    // the object by SetTarget stops writing through its raw pointer.
    auto* o = Create("victim");
    engine::Transform* tr = &o->GetTransform();
    int writes = 0;
    Tweens::Value(0, 1, 1, [&](float) {
        // Clearing the pointer keeps the next step of this tween from destroying the object again.
        // This tween is made first, so the two below lose their target before their own first
        // step.
        if (o) engine::DestroyImmediate(o);
        o = nullptr;
    });
    Tweens::Move(*tr, {1, 1, 1}, 1.f).OnUpdate([&] { ++writes; });
    Tweens::To([&] { return tr->Position().x; },
               [&](float x) {
                   tr->SetPosition({x, 0, 0});
                   ++writes;
               },
               5.f, 1.f)
        .SetTarget(tr);
    // In a sequence the lost tween is skipped and the rest plays on.
    auto* p = Create("in sequence");
    engine::Transform* ptr = &p->GetTransform();
    bool seqDone = false;
    Tweens::Sequence().Append(Tweens::MoveX(*ptr, 1.f, 0.5f)).AppendCallback([&] {
        seqDone = true;
    });
    Frames(2, 0.1);
    // The move is 0.2 s into its 0.5 s here. Its place in the sequence still passes, so the
    // callback behind it is reached.
    engine::DestroyImmediate(p);
    Frames(10, 0.1);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(seqDone);
    EXPECT_EQ(GetEngine().Tweens().Count(), 0u);
}

TEST_F(TweenTest, DelayedCallRunsOnRealTime) {
    engine::Time::SetTimeScale(0.25f);
    auto* ragdoll = Create("ragdoll");
    int hidden = 0, scaled = 0, cancelled = 0, orphaned = 0;
    // The reference can be tested for a living object when the call fires, which a plain pointer
    // does not allow.
    engine::Ref<engine::SceneObject> ref(ragdoll);
    Tweens::DelayedCall(4.f, [&hidden, ref] {
        if (ref) ref->SetActive(false);
        ++hidden;
    });
    Tweens::DelayedCall(
        1.f, [&] { ++scaled; }, false);
    Tween cancel = Tweens::DelayedCall(1.f, [&] { ++cancelled; });
    auto* gone = Create("gone");
    Tweens::DelayedCall(1.f, [&] { ++orphaned; }).SetTarget(gone);
    Frames(30);
    // Half a second has passed, so both one-second calls are still pending. One is cancelled by
    // its handle, the other by the death of its target.
    cancel.Kill();
    engine::Destroy(gone);
    Frames(209);
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(ragdoll->ActiveSelf());
    Frames(1);  // 4 real seconds
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(ragdoll->ActiveSelf());
    EXPECT_EQ(scaled, 1) << "1 scaled second at a quarter time scale is 4 real seconds";
    Frames(60);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(orphaned, 0);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndSettlesOnItsStart) {
    // Runs one whole shake and returns the position after each update. The callback writes to a
    // local list, so the 60 frames have to finish the 1 s tween before the function returns.
    auto shake = [&](engine::Transform& t) {
        std::vector<Vec3> path;
        Tweens::ShakePosition(t, 1.f, Vec3{0.5f, 0.5f, 0}, 12, 90, false)
            .SetEase(Ease::Linear)
            .OnUpdate([&] { path.push_back(t.LocalPosition()); });
        Frames(60);
        return path;
    };
    Vec3 start{3, 4, 5};
    GetEngine().Tweens().SetSeed(7);
    engine::Transform& a = MakeTransform(start);
    std::vector<Vec3> first = shake(a);
    EXPECT_EQ(a.LocalPosition(), start);
    float widest = 0;
    for (Vec3 p : first) {
        EXPECT_EQ(p.z, start.z) << "no strength on z";
        widest = std::max(widest, engine::Distance(p, start));
    }
    EXPECT_GT(widest, 0.25f);
    // The limit holds for the length of the whole offset. With 0.5 on both x and y, separate
    // limits per axis would allow about 0.71 on the diagonal.
    EXPECT_LE(widest, 0.5f + 1e-4f);

    // The first shake has drawn from the generator, so the seed is set again. Both objects share
    // one start, which lets the paths be compared point by point.
    GetEngine().Tweens().SetSeed(7);
    engine::Transform& b = MakeTransform(start);
    EXPECT_EQ(shake(b), first) << "the same seed gives the same shake";
}

TEST_F(TweenTest, HandlesPauseRewindCompleteAndOutliveTheirTween) {
    engine::Transform& t = MakeTransform();
    Tween tw = Tweens::MoveX(t, 1.f, 1.f).SetEase(Ease::Linear);
    Frames(3, 0.1);
    // Paused at 0.3 s, the tween keeps its place: three frames pass without effect and two more
    // after Play bring it to 0.5.
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    Frames(3, 0.1);
    EXPECT_NEAR(X(t), 0.3f, 1e-4f);
    tw.Play();
    Frames(2, 0.1);
    EXPECT_NEAR(X(t), 0.5f, 1e-4f);
    // Rewinding writes the start value at once, without a frame, and leaves the tween paused.
    tw.Rewind();
    EXPECT_EQ(X(t), 0.f);
    EXPECT_FALSE(tw.IsPlaying());
    int completes = 0;
    // Completing works on a paused tween too. It writes the end value, reports once and ends the
    // tween, so the handle is spent from here on.
    tw.OnComplete([&] { ++completes; }).Complete();
    EXPECT_EQ(X(t), 1.f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tw.IsActive());
    // A spent handle: every call is a no-op.
    tw.SetEase(Ease::InBack).SetLoops(3).Kill();
    tw.Complete();
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(Tween{}.IsActive());
}

}  // namespace
