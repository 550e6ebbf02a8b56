/*
 * Starts the adverts if their manager exists, fills the bar over five seconds, then pauses half a
 * second and one frame before opening the loading scene. Without a bar, a plain five-second delay
 * leads to the same steps. Callbacks hold Refs and test them, since the controller or bar may be
 * gone when they run.
 */
#include "game/startup/SplashController.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "game/ads/AdsManager.h"
#include "game/startup/GameBoot.h"

REGISTER_COMPONENT(SplashController);

void SplashController::Reflect(engine::Reflector<SplashController>& r) {
    r.Field("LoadingBarFill", &SplashController::LoadingBarFill);
}

void SplashController::Start() {
    if (AdsManager* ads = AdsManager::Instance()) ads->Initialize();
    engine::Ref<SplashController> self(this);
    auto afterBar = [self] {
        engine::Tweens::DelayedCall(0.5f, [self] {
            if (self) self->StartRoutine(self->WaitForByteBrewInitialization());
        }).SetTarget(self.Get());
    };
    engine::Slider* bar = LoadingBarFill.Get();
    if (!bar) {
        engine::Tweens::DelayedCall(5.f, afterBar, false).SetTarget(this);
        return;
    }
    engine::Ref<engine::Slider> ref(bar);
    engine::Tweens::To([ref] { return ref ? ref->Value() : 0.f; },
                       [ref](float v) {
                           if (ref) ref->SetValue(v);
                       },
                       1.f, 5.f)
        .SetEase(engine::Ease::Linear)
        .SetTarget(bar)
        .OnComplete(afterBar);
}

void SplashController::OnDestroy() {
    // The fill tween is targeted at the bar, not at this controller, so it has to be killed
    // through the bar.
    if (LoadingBarFill) engine::Tweens::Kill(LoadingBarFill.Get());
}

engine::Routine SplashController::WaitForByteBrewInitialization() {
    co_await engine::WaitFrame{};
    engine::Engine::Current().Scenes().LoadScene(GameBoot::kLoadingScene);
}
