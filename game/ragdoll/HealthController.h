#pragma once
#include <vector>

#include "engine/physics/components/Joints.h"
#include "game/ragdoll/Damageable.h"

namespace engine {
class Slider;
}
class PlayerRagdoll;

/// A ragdoll's health: its limbs pass on the damage of damaging contacts, and when the health
/// runs out the ragdoll dies as from a broken joint and goes fully limp. Shows itself on an
/// optional bar.
class HealthController : public Damageable {
    COMPONENT(HealthController)
public:
    /// Optional bar inside a canvas; the canvas is hidden on death.
    engine::Ref<engine::Slider> imgHealthBar;
    /// The ragdoll on this object, found when the component is created.
    engine::Ref<PlayerRagdoll> playerRagdoll;
    /// The ragdoll's joints, taken at death.
    std::vector<engine::Ref<engine::ConfigurableJoint>> joints;

    static void Reflect(engine::Reflector<HealthController>& r);

    /// Debug panel value: becomes both the current and the maximum health.
    void TestHealthChange(float health);

    void Die() override;
    void HealthChanged() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
