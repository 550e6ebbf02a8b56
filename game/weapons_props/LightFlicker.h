#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/render/VirtualCamera.h"

/// Makes its object's light flicker between its base intensity and `flickerIntensity` below it.
class LightFlicker : public engine::Component {
    COMPONENT(LightFlicker)
public:
    bool flicker = true;
    float flickerIntensity = 0.5f;
    /// The light's intensity when the component was created.
    float baseIntensity = 0;
    engine::Ref<engine::Light> lightComp;

    static void Reflect(engine::Reflector<LightFlicker>& r);

    void Awake() override;
    void Update() override;
};
