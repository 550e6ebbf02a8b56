#include "game/ragdoll/Damageable.h"

#include <algorithm>

#include "engine/core/Time.h"

REGISTER_COMPONENT(Damageable);

void Damageable::Start() {
    damageTimer = 0;
    currentHealth = maxHealth;
}

void Damageable::Update() {
    if (damageTimer > 0) damageTimer -= engine::Time::DeltaTime();
    canTakeDamage = damageTimer <= 0;
}

void Damageable::TakeDamage(float damageAmount) {
    if (!(currentHealth > 0) || !canTakeDamage) return;
    currentHealth = std::max(0.f, std::min(currentHealth - damageAmount, maxHealth));
    HealthChanged();
    if (currentHealth == 0) Die();
    // Hits in the same frame still count: canTakeDamage only follows the timer at the next
    // frame update.
    damageTimer = damageDelay;
}

void Damageable::Die() {
    currentHealth = 0;
    OnDeath.Raise();
}

void Damageable::HealthChanged() {
    OnHealthChanged.Raise(currentHealth, maxHealth);
}
