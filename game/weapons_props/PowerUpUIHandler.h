#pragma once
#include "engine/reflect/Reflect.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

/// Opens and closes the weapon bar from the weapons button; with no weapons left the button
/// offers a rewarded advert that refills the count to 5 instead of opening the bar.
class PowerUpUIHandler : public engine::Component {
    COMPONENT(PowerUpUIHandler)
public:
    /// The bar's fade group.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float fadeInDur = 0.25f;
    float fadeOutDur = 0.2f;
    /// The bar panel.
    engine::Ref<engine::RectTransform> rectTransform;
    bool isOpen = false;
    /// Weapons granted by the rewarded refill.
    static constexpr int kRefillCount = 5;

    static void Reflect(engine::Reflector<PowerUpUIHandler>& r);

    /// The weapons button's click: toggles the bar.
    void OnTapped();
    void TurnOn();
    void TurnOff();

    void OnEnable() override;
    void OnDisable() override;
};
