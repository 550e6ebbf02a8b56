#pragma once

/// The weapon kinds the player can place; `none` means no weapon is selected.
enum class WeaponType {
    none = 0,
    Katana = 1,
    Shuriken = 2,
    TNT = 3,
    Ragdoll = 4,
};
