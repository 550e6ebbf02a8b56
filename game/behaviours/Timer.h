#pragma once
#include <functional>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace Kestrelan::Tools {

/// A countdown shown as minutes and seconds, with start, tick and completion callbacks.
class Timer : public engine::Component {
    COMPONENT(Timer)

public:
    /// Seconds left.
    float timeRemaining = 60;
    bool timerIsRunning = false;
    /// The label that shows the remaining time ("01:30").
    engine::Ref<engine::Text> timerText;
    /// Called by StartTimer.
    std::function<void()> timerStart;
    /// Called once, in the frame after the time has run out.
    std::function<void()> timerComplete;
    /// Called every counting frame with the new remaining time.
    std::function<void(float)> timerTick;

    static void Reflect(engine::Reflector<Timer>& r);

    /// Starts counting from the current remaining time.
    void StartTimer();
    /// Stops counting; the remaining time stays.
    void StopTimer();
    /// Back to 60 seconds, stopped.
    void ResetTimer();

    void Update() override;

private:
    void DisplayTime(float timeToDisplay);
};

}  // namespace Kestrelan::Tools
