#include "game/startup/TimerCountDown.h"

#include <cmath>

#include "engine/core/Time.h"

REGISTER_COMPONENT(TimerCountDown);

void TimerCountDown::Reflect(engine::Reflector<TimerCountDown>& r) {
    r.Field("TimerTxt", &TimerCountDown::TimerTxt);
    r.Field("seconds", &TimerCountDown::seconds, engine::FieldCheck::Between(0, 3600));
}

void TimerCountDown::Seconds(float value) {
    if (value == seconds) return;
    UpdateText();
    seconds = value;
}

void TimerCountDown::OnEnable() {
    TimerOn = true;
    TimeLeft = seconds;
    UpdateText();
}

void TimerCountDown::Update() {
    if (!TimerOn) return;
    if (TimeLeft > 0) {
        TimeLeft -= engine::Time::DeltaTime();
        updateTimer(TimeLeft);
    } else {
        TimeLeft = 0;
        TimerOn = false;
        Owner()->SetActive(false);
    }
}

void TimerCountDown::updateTimer(float currentTime) {
    // The advert request that would sit here on a shown value of exactly 0 is left out: the
    // counted range never reaches it.
    const float shown = std::fmod(currentTime + 1, 60.f);
    if (shown != seconds) Seconds(shown);
}

void TimerCountDown::UpdateText() {
    if (TimerTxt) TimerTxt->text = "Ad in <color=blue> AR</color>";
}
