// The countdown label and its callbacks.
#include "game/behaviours/Timer.h"

#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using Kestrelan::Tools::Timer;

// Wires a timer to a label, leaving each test to set the remaining time and step frames of half a
// second.
class TimerTest : public testing_support::EngineFixture {
protected:
    Text* label = nullptr;
    Timer* timer = nullptr;
    TimerTest() {
        label = Create("Label")->AddComponent<Text>();
        timer = Create("Timer")->AddComponent<Timer>();
        timer->timerText = label;
    }
};

TEST_F(TimerTest, CountsDownAndCompletesOnceInTheFrameAfterZero) {
    int starts = 0, completes = 0;
    std::vector<float> ticks;
    timer->timerStart = [&] { ++starts; };
    timer->timerComplete = [&] { ++completes; };
    timer->timerTick = [&](float t) { ticks.push_back(t); };
    // Multiples of 0.5 are exact in floating point, so the ticks can be compared for equality
    // further down.
    timer->timeRemaining = 2.5f;
    timer->StartTimer();
    EXPECT_EQ(starts, 1);
    struct Frame {
        const char* label;
        // The label drops the fraction: 2.0 shows 00:02, 1.5 shows 00:01 and 0.5 shows 00:00.
        int completes;
    } frames[] = {{"00:02", 0}, {"00:01", 0}, {"00:01", 0},
                  {"00:00", 0}, {"00:00", 0},  // the time reaches zero here
                  {"00:00", 1},                // and is noticed here
                  {"00:00", 1}};
    for (size_t i = 0; i < std::size(frames); ++i) {
        Frames(1, 0.5);
        EXPECT_EQ(label->text, frames[i].label) << "frame " << i;
        EXPECT_EQ(completes, frames[i].completes) << "frame " << i;
    }
    // Five ticks for seven frames: neither the completing frame nor the one after it reports a
    // tick.
    EXPECT_EQ(ticks, (std::vector<float>{2, 1.5f, 1, 0.5f, 0}));
    EXPECT_FALSE(timer->timerIsRunning);
}

TEST_F(TimerTest, LabelShowsMinutesAndNeverANegativeValue) {
    timer->timeRemaining = 91.2f;
    timer->StartTimer();
    Frames(1, 0.5);
    // 91.2 less one frame of 0.5 is 90.7, shown as 90 whole seconds.
    EXPECT_EQ(label->text, "01:30");
    timer->timeRemaining = 0.1f;
    Frames(1, 0.5);
    EXPECT_EQ(label->text, "00:00") << "the last counting frame overshoots to -0.4";
}

TEST_F(TimerTest, StopKeepsTheTimeAndResetGoesBackToSixty) {
    timer->timeRemaining = 10;
    timer->StartTimer();
    Frames(2, 0.5);
    timer->StopTimer();
    Frames(4, 0.5);
    // Two running frames take off 1 s, and the four frames while stopped take off nothing.
    EXPECT_FLOAT_EQ(timer->timeRemaining, 9);
    timer->StartTimer();
    Frames(1, 0.5);
    EXPECT_FLOAT_EQ(timer->timeRemaining, 8.5f) << "start does not reset";
    timer->ResetTimer();
    EXPECT_FLOAT_EQ(timer->timeRemaining, 60);
    EXPECT_FALSE(timer->timerIsRunning);
}

}  // namespace
