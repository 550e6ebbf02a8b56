/*
 * Sets a light's intensity every frame from Perlin noise, measured against the base value that
 * Awake stores.
 */
#include "game/weapons_props/LightFlicker.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Noise.h"

REGISTER_COMPONENT(LightFlicker);

void LightFlicker::Reflect(engine::Reflector<LightFlicker>& r) {
    r.Field("flicker", &LightFlicker::flicker);
    r.Field("flickerIntensity", &LightFlicker::flickerIntensity);
}

void LightFlicker::Awake() {
    lightComp = GetComponent<engine::Light>();
    if (engine::Light* l = lightComp.Get()) baseIntensity = l->intensity;
}

void LightFlicker::Update() {
    engine::Light* l = lightComp.Get();
    if (!flicker || !l) return;
    const float x = engine::Random::Range(0.f, 1000.f);
    const float n =
        std::clamp(engine::PerlinNoise(x, static_cast<float>(engine::Time::Now())), 0.f, 1.f);
    // Starts from the stored base, so changes never add up. With base 2 and flickerIntensity 0.5,
    // noise 0 gives 1.5, 0.5 gives 1.75 and 1 gives 2.
    l->intensity = (baseIntensity - flickerIntensity) + n * flickerIntensity;
}
