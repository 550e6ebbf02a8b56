/*
 * Drives coroutine routines through the engine's frame loop and checks when they resume and when
 * they stop. Components record progress in a log, a counter or a list of frame numbers; the tests
 * start a routine, step time with Frames and compare the record. A routine runs up to its first
 * wait inside StartRoutine and its later parts run as frames pass, for as long as the component
 * that started it stays enabled and alive.
 */
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

using engine::Routine;
using testing_support::EngineFixture;

class Worker : public engine::Component {
public:
    std::vector<std::string> log;
    Routine Waits(float scaled, float real) {
        log.push_back("begin");
        co_await engine::WaitSeconds{scaled};
        log.push_back("scaled@" + std::to_string(engine::Time::FrameCount()));
        co_await engine::WaitRealSeconds{real};
        log.push_back("real@" + std::to_string(engine::Time::FrameCount()));
    }
    Routine Inner() {
        log.push_back("inner");
        co_await engine::WaitFrame{};
        log.push_back("inner done");
    }
    Routine Outer() {
        co_await Inner();
        log.push_back("outer done");
    }
    Routine Forever() {
        for (;;) {
            ++ticks;
            co_await engine::WaitFrame{};
        }
    }
    int ticks = 0;
};

class RoutineTest : public EngineFixture {};

TEST_F(RoutineTest, ScaledAndRealWaitsAtQuarterTimeScale) {
    auto* w = Create()->AddComponent<Worker>();
    engine::Time::SetTimeScale(0.25f);
    // 0.1 s frames: 0.5 scaled seconds need 20 frames, 0.5 real seconds need 5 more.
    w->StartRoutine(w->Waits(0.5f, 0.5f));
    // No frame has run yet, so this entry was written during StartRoutine itself.
    ASSERT_EQ(w->log, std::vector<std::string>{"begin"});
    Frames(19, 0.1);
    EXPECT_EQ(w->log.size(), 1u);
    Frames(1, 0.1);
    ASSERT_EQ(w->log.size(), 2u);
    // Frames are numbered from 0, so the 20th frame resumes the routine with count 19, and five
    // more bring it to 24.
    EXPECT_EQ(w->log[1], "scaled@19");
    Frames(5, 0.1);
    ASSERT_EQ(w->log.size(), 3u);
    EXPECT_EQ(w->log[2], "real@24");
}

TEST_F(RoutineTest, RoutineEndsSilentlyWhenOwnerDisabledOrDestroyed) {
    auto* o = Create();
    auto* w = o->AddComponent<Worker>();
    w->StartRoutine(w->Forever());
    Frames(3);
    int before = w->ticks;
    w->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(w->ticks, before);
    w->SetEnabled(true);
    Frames(3);
    EXPECT_EQ(w->ticks, before) << "a stopped routine does not come back on enable";
    w->StartRoutine(w->Forever());
    // Destroy takes effect at the end of a frame, so frames must pass before the scheduler can be
    // checked for leftovers.
    engine::Destroy(o);
    Frames(2);
    EXPECT_EQ(GetEngine().Routines().Count(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveComponentRunsNothing) {
    auto* o = Create();
    auto* w = o->AddComponent<Worker>();
    o->SetActive(false);
    // Calling Forever only creates the routine; ticks staying 0 shows that not even its first
    // increment ran.
    EXPECT_FALSE(w->StartRoutine(w->Forever()));
    EXPECT_EQ(w->ticks, 0);
}

TEST_F(RoutineTest, AwaitedRoutineRunsInline) {
    auto* w = Create()->AddComponent<Worker>();
    w->StartRoutine(w->Outer());
    EXPECT_EQ(w->log, (std::vector<std::string>{"inner"}));
    // One frame is enough for both: Inner ends and Outer carries on in the same step.
    Frames(1);
    EXPECT_EQ(w->log, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST_F(RoutineTest, InvokeAndRepeatingStopWithComponent) {
    auto* w = Create()->AddComponent<Worker>();
    int once = 0, repeats = 0;
    w->Invoke([&] { ++once; }, 0.5f);
    auto h = w->InvokeRepeating([&] { ++repeats; }, 0.1f, 0.2f);
    engine::Time::SetTimeScale(1);
    Frames(30, 0.02);  // 0.6 s: repeats at 0.1, 0.3, 0.5
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 3);
    // Further repeats would fall at 0.7, 0.9 and 1.1 s, all inside the next 0.6 s, so a stop
    // without effect would show.
    w->StopRoutine(h);
    Frames(30, 0.02);
    EXPECT_EQ(repeats, 3);
}

// A routine that disables its own component mid-body must not crash the scheduler.
class SelfStopper : public engine::Component {
public:
    Routine Run() {
        co_await engine::WaitFrame{};
        // Stops this routine, but only from the next co_await on: the line below still runs, the
        // one after the wait does not.
        SetEnabled(false);
        reached = true;
        co_await engine::WaitFrame{};
        after = true;
    }
    bool reached = false, after = false;
};

TEST_F(RoutineTest, RoutineDisablingItsOwnerEndsAfterTheCurrentStep) {
    auto* s = Create()->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    Frames(3);
    EXPECT_TRUE(s->reached);
    EXPECT_FALSE(s->after);
    EXPECT_EQ(GetEngine().Routines().Count(), 0u);
}

}  // namespace

namespace {

// Starts a routine from Update that counts the frames it sees.
class FrameCounter : public engine::Component {
public:
    std::vector<long> seen;
    bool started = false;
    void Update() override {
        if (started) return;
        // Update is called every frame, so without this flag each frame would start one more
        // routine.
        started = true;
        StartRoutine(Run());
    }
    engine::Routine Run() {
        for (int i = 0; i < 3; ++i) {
            seen.push_back(engine::Time::FrameCount());
            co_await engine::WaitFrame{};
        }
    }
};

TEST_F(RoutineTest, WaitFrameFromUpdateResumesInTheNextFrame) {
    auto* c = Create()->AddComponent<FrameCounter>();
    Frames(4);
    // Frame 0 is recorded from within Update; a wait that resumed in the same frame would list 0
    // twice.
    EXPECT_EQ(c->seen, (std::vector<long>{0, 1, 2}));
}

}  // namespace
