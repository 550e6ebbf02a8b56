#include "game/behaviours/Timer.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Time.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(Timer);

void Timer::Reflect(engine::Reflector<Timer>& r) {
    r.Field("timeRemaining", &Timer::timeRemaining);
    r.Field("timerIsRunning", &Timer::timerIsRunning);
    r.Field("timerText", &Timer::timerText);
    r.Method("StartTimer", &Timer::StartTimer);
    r.Method("StopTimer", &Timer::StopTimer);
    r.Method("ResetTimer", &Timer::ResetTimer);
}

void Timer::StartTimer() {
    timerIsRunning = true;
    if (timerStart) timerStart();
}

void Timer::StopTimer() {
    timerIsRunning = false;
}

void Timer::ResetTimer() {
    timeRemaining = 60;
    StopTimer();
}

void Timer::Update() {
    if (!timerIsRunning) return;
    if (timeRemaining <= 0) {
        // Noticed one frame after the time ran out; the label keeps the last counting frame.
        timerIsRunning = false;
        if (timerComplete) timerComplete();
        return;
    }
    timeRemaining -= engine::Time::DeltaTime();
    if (timerTick) timerTick(timeRemaining);
    DisplayTime(timeRemaining);
}

void Timer::DisplayTime(float timeToDisplay) {
    engine::Text* label = timerText.Get();
    if (!label) return;
    // The final counting frame usually overshoots below zero: it shows 00:00, not a negative.
    int whole = std::max(0, static_cast<int>(timeToDisplay));
    label->text = fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

}  // namespace Kestrelan::Tools
