#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Picture;
}

/// A stand-alone health bar for content: callers take health off it and the filled picture
/// eases towards the new level.
class HealthBar : public engine::Component {
    COMPONENT(HealthBar)
public:
    float maxHealth = 100;
    float currentHealth = 100;
    /// The filled picture that shows the health.
    engine::Ref<engine::Picture> imgHealthBar;

    static void Reflect(engine::Reflector<HealthBar>& r);

    /// Takes `damageAmount` off the health, within zero and the maximum.
    void TakeDamage(float damageAmount);

    void LateUpdate() override;
};
