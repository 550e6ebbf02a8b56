#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// A rate-limited selection haptic: at most one per `hapticsDelay` seconds.
class HapticsController : public engine::Component {
    COMPONENT(HapticsController)
public:
    /// Seconds between haptics.
    float hapticsDelay = 0.5f;
    /// Seconds since the last haptic.
    float hapticsTimer = 0;
    /// The delay has run out (refreshed once per frame).
    static inline bool canVibrate = false;

    static void Reflect(engine::Reflector<HapticsController>& r) {
        r.Field("hapticsDelay", &HapticsController::hapticsDelay);
    }

    /// The current controller, or null; found among the loaded scenes (and kept) when none has
    /// registered.
    static HapticsController* _hapticController();
    /// A selection haptic when a controller exists and its delay has run out.
    static void MediumHapticImpact();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<HapticsController> _instance;
};
