#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Slider.h"

class LoadingViewController;

/// The loading scene's watchdog: after TIME_OUT seconds it ends the loading with whatever
/// configuration is in force (the built-in values unless the stored ones were loaded), unless the
/// loading controller has finished first.
class LoadingTimeout : public engine::Component {
    COMPONENT(LoadingTimeout)
public:
    /// Its own progress bar.
    engine::Ref<engine::Slider> slider;
    /// Seconds before it fires.
    float TIME_OUT = 8;
    /// Seconds counted so far.
    float timeoutCounter = 0;
    /// Set once it has fired.
    bool isTimeOut = false;
    /// The controller whose finishing makes this watchdog stand down.
    engine::Ref<LoadingViewController> loadingView;

    static void Reflect(engine::Reflector<LoadingTimeout>& r);

    void Update() override { CheckFirebaseTimeout(); }
    void OnDestroy() override;

    /// Counts the frame's time and fires once TIME_OUT is reached.
    void CheckFirebaseTimeout();
    /// Logs the configuration, raises the rate level, reports the start of play 0.5 s later and
    /// moves on.
    void OnDoneAllLoading();
    /// Tweens the bar to `value` over 0.5 s, then loads the next scene.
    void UpdateServerProgress(float value);
};
