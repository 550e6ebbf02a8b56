/*
 * Damage changes the stored health at once, while the picture's fill chases the health ratio a
 * little each frame in LateUpdate.
 */
#include "game/ragdoll/HealthBar.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Picture.h"

REGISTER_COMPONENT(HealthBar);

namespace {
// The bar closes this fraction of its gap per second of frame time.
constexpr float kFillRate = 5.f;
}  // namespace

void HealthBar::Reflect(engine::Reflector<HealthBar>& r) {
    r.Field("maxHealth", &HealthBar::maxHealth);
    r.Field("currentHealth", &HealthBar::currentHealth);
    r.Field("imgHealthBar", &HealthBar::imgHealthBar);
    r.Method("TakeDamage", &HealthBar::TakeDamage);
}

void HealthBar::TakeDamage(float damageAmount) {
    // Clamped at both ends, so negative damage heals, but never beyond maxHealth.
    currentHealth = std::max(0.f, std::min(currentHealth - damageAmount, maxHealth));
}

void HealthBar::LateUpdate() {
    engine::Picture* bar = imgHealthBar.Get();
    if (!bar) return;
    const float target = maxHealth > 0 ? currentHealth / maxHealth : 0.f;
    // A 0.02 s frame closes a tenth of the gap; without the clamp, frames over 0.2 s would
    // overshoot the target.
    const float t = std::clamp(engine::Time::DeltaTime() * kFillRate, 0.f, 1.f);
    bar->fillAmount += (target - bar->fillAmount) * t;
}
