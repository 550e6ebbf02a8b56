#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Slider.h"

/// The splash scene: starts the ad manager, fills the bar over 5 seconds, waits half a second and
/// one frame, then loads the loading scene.
class SplashController : public engine::Component {
    COMPONENT(SplashController)
public:
    /// The bar filled over the splash.
    engine::Ref<engine::Slider> LoadingBarFill;

    static void Reflect(engine::Reflector<SplashController>& r);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WaitForByteBrewInitialization();
};
