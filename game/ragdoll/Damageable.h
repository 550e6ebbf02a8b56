#pragma once
#include "engine/core/Signal.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// A health pool that hits wear down, with a short cooldown after every accepted hit.
/// Exchangeable: the ragdoll's version (HealthController) overrides Die and HealthChanged.
class Damageable : public engine::Component {
    COMPONENT(Damageable)
public:
    /// Remaining health; full when the component starts.
    float currentHealth = 0;
    /// Full health.
    float maxHealth = 100;
    /// Seconds after an accepted hit during which further hits are ignored.
    float damageDelay = 0.5f;
    /// Remaining ignore time.
    float damageTimer = 0;
    /// Hits are accepted; refreshed once per frame.
    bool canTakeDamage = false;
    /// Raised on every health change with (current health, maximum health).
    engine::Signal<float, float> OnHealthChanged;
    /// Raised on death.
    engine::Signal<> OnDeath;

    static void Reflect(engine::Reflector<Damageable>& r) { ReflectBase(r); }

    void Start() override;
    /// Takes `damageAmount` off the health (a negative amount heals up to the maximum); ignored
    /// while dead or cooling down.
    virtual void TakeDamage(float damageAmount);
    void Update() override;
    /// Empties the health and announces the death.
    virtual void Die();
    /// Announces the current health.
    virtual void HealthChanged();

protected:
    template <class D>
    static void ReflectBase(engine::Reflector<D>& r) {
        r.template Field<float>("maxHealth", &Damageable::maxHealth);
        r.template Field<float>("damageDelay", &Damageable::damageDelay);
    }
};
