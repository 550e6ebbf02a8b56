/*
 * Runs the pre-advert countdown in scaled frame time, asks AdsManager for the interstitial as the
 * count runs out and deactivates its object on the following update.
 */
#include "game/ads/AdTimerCountDown.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "game/ads/AdsManager.h"

REGISTER_COMPONENT(AdTimerCountDown);

void AdTimerCountDown::Seconds(float value) {
    UpdateText();
    seconds = value;
}

void AdTimerCountDown::OnEnable() {
    TimerOn = true;
    TimeLeft = seconds;
    Seconds(TimeLeft);
    UpdateText();
}

void AdTimerCountDown::Update() {
    if (!TimerOn) return;
    if (TimeLeft > 0) {
        TimeLeft -= engine::Time::DeltaTime();
        // With 0.01 s left and a 0.016 s frame, TimeLeft becomes -0.006: this call requests the
        // advert, and the next Update takes the else branch, which ends the count without a second
        // request.
        UpdateTimer(TimeLeft);
    } else {
        TimeLeft = 0;
        TimerOn = false;
        Owner()->SetActive(false);
    }
}

void AdTimerCountDown::UpdateTimer(float currentTime) {
    currentTime = std::fmod(currentTime, 60.0f);  // keeps the sign
    Seconds(currentTime);
    if (currentTime <= 0)
        if (AdsManager* ads = AdsManager::Instance())
            ads->CallInterstitial(AdsPlacement::level_complete, nullptr, false);
}

void AdTimerCountDown::UpdateText() {
    engine::Text* text = TimerTxt.Get();
    if (!text) return;
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", static_cast<double>(TimeLeft));
    text->text = std::string("Ad in <color=green>") + number + "s</color>";
}
