#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsPlacement.h"

/// The ad break: "Ad in 3.0s" counting down in game time before the level-complete
/// interstitial, which it requests when the count reaches 0; then it switches itself off.
class AdTimerCountDown : public engine::Component {
    COMPONENT(AdTimerCountDown)
public:
    /// Remaining time.
    float TimeLeft = 0;
    /// Counting.
    bool TimerOn = false;
    /// Where the countdown text is shown.
    engine::Ref<engine::Text> TimerTxt;
    /// Stored by SetPlacement; the countdown does not read it.
    AdsPlacement adsPlacement = AdsPlacement::level_complete;

    static void Reflect(engine::Reflector<AdTimerCountDown>& r) {
        r.Field("seconds", &AdTimerCountDown::seconds, engine::FieldCheck::Between(0, 3600));
        r.Field("TimeLeft", &AdTimerCountDown::TimeLeft);
        r.Field("TimerOn", &AdTimerCountDown::TimerOn);
        r.Field("TimerTxt", &AdTimerCountDown::TimerTxt);
    }

    void SetPlacement(AdsPlacement ads) { adsPlacement = ads; }
    /// The countdown length (during the countdown: the last value given to UpdateTimer).
    float Seconds() const { return seconds; }
    /// Refreshes the text first, then stores the value.
    void Seconds(float value);
    /// Stores `currentTime` modulo 60 and requests the interstitial once it is 0 or less.
    void UpdateTimer(float currentTime);
    /// Shows "Ad in <color=green>T.Ts</color>" for TimeLeft.
    void UpdateText();

    void OnEnable() override;
    void Update() override;

private:
    float seconds = 3;
};
