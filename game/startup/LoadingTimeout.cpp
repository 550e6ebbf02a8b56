/*
 * Counts frame time while the loading runs and, when the limit comes first, ends the loading
 * without waiting for the remote configuration. isTimeOut marks that this side has ended it,
 * Finished() that the controller has. Firing leads through OnDoneAllLoading to
 * UpdateServerProgress, which loads the next scene once the bar is full.
 */
#include "game/startup/LoadingTimeout.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/LoadingViewController.h"
#include "game/startup/RemoteConfig.h"

REGISTER_COMPONENT(LoadingTimeout);

using Kestrelan::Tools::GlobalPrefs;

void LoadingTimeout::Reflect(engine::Reflector<LoadingTimeout>& r) {
    r.Field("slider", &LoadingTimeout::slider);
    r.Field("TIME_OUT", &LoadingTimeout::TIME_OUT, engine::FieldCheck::Positive(60));
    r.Field("loadingView", &LoadingTimeout::loadingView);
}

void LoadingTimeout::OnDestroy() {
    // The bar's tween has the slider as its target, so it is killed through the slider and not
    // through this component.
    if (slider) engine::Tweens::Kill(slider.Get());
}

void LoadingTimeout::CheckFirebaseTimeout() {
    // Keeps Update from firing again in the frames during which the delay and the bar's tween
    // still run.
    if (isTimeOut) return;
    // The loading ends once: a controller that has finished leaves nothing to time out.
    if (loadingView && loadingView->Finished()) return;
    timeoutCounter += engine::Time::DeltaTime();
    if (TIME_OUT <= timeoutCounter) {
        engine::Log::Info(">>> Loading timeout, loading default values");
        // Set before the rest, because LoadingViewController::Superseded reads it to drop answers
        // that arrive late.
        isTimeOut = true;
        OnDoneAllLoading();
    }
}

void LoadingTimeout::OnDoneAllLoading() {
    engine::Log::Info(RemoteConfig::ConfigBlock(false));
    RemoteConfig::ApplyRateLevelRaise();
    engine::Ref<LoadingTimeout> self(this);
    engine::Tweens::DelayedCall(0.5f, [self] {
        if (!self) return;
        AnalyticsManager::LogFirstLaunchEvent();
        AnalyticsManager::LogSessionStartEvent();
        AnalyticsManager::SetUserPropertiesEvent(GlobalPrefs::CurrentLevel() + 1);
        self->UpdateServerProgress(1);
    }).SetTarget(this);
}

void LoadingTimeout::UpdateServerProgress(float value) {
    auto loadNext = [] {
        engine::SceneManager& scenes = engine::Engine::Current().Scenes();
        // From the loading scene, build index 1, this is the game scene, index 2.
        scenes.LoadScene(scenes.Active().BuildIndex() + 1);
    };
    engine::Slider* bar = slider.Get();
    if (!bar) {
        // No bar to show: move on after the same half second.
        engine::Tweens::DelayedCall(0.5f, loadNext, false).SetTarget(this);
        return;
    }
    engine::Ref<engine::Slider> ref(bar);
    engine::Tweens::To([ref] { return ref ? ref->Value() : 0.f; },
                       [ref](float v) {
                           if (ref) ref->SetValue(v);
                       },
                       value, 0.5f)
        .SetTarget(bar)
        .OnComplete(loadNext);
}
