#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

/// A countdown label before an advert: counts `seconds` down while enabled, then hides its own
/// object. The label shows a fixed text.
class TimerCountDown : public engine::Component {
    COMPONENT(TimerCountDown)
public:
    /// Time still to count.
    float TimeLeft = 0;
    /// Counting.
    bool TimerOn = false;
    /// The label.
    engine::Ref<engine::Text> TimerTxt;

    static void Reflect(engine::Reflector<TimerCountDown>& r);

    /// The countdown length and, while counting, the shown seconds value.
    float Seconds() const { return seconds; }
    /// Refreshes the label when the value changes, then keeps it.
    void Seconds(float value);

    void OnEnable() override;
    void Update() override;

    /// Shows (`currentTime` + 1) modulo 60 when it differs from Seconds.
    void updateTimer(float currentTime);
    /// Sets the label's fixed text.
    void UpdateText();

private:
    float seconds = 5;
};
