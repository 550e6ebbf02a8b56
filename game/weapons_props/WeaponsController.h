#pragma once
#include <vector>

#include "engine/math/Vec3.h"
#include "game/weapons_props/WeaponData.h"

/// On the game scene: drops the weapons that taps ask for, from its table, paying each drop
/// from the shared stored weapon count.
class WeaponsController : public engine::Component {
    COMPONENT(WeaponsController)
public:
    std::vector<WeaponData> _Weapons;

    static void Reflect(engine::Reflector<WeaponsController>& r) {
        r.Field("_Weapons", &WeaponsController::_Weapons);
    }

    /// Clones every row of `type` at `pos`; one stored weapon is spent per clone.
    void OnWeaponSpawn(WeaponType type, engine::Vec3 pos);

    void OnEnable() override;
    void OnDisable() override;
};
