#pragma once

#include "engine/reflect/EnumNames.h"

/// The weapon kinds the player can place; `none` means no weapon is selected.
enum class WeaponType {
    none = 0,
    Katana = 1,
    Shuriken = 2,
    TNT = 3,
    Ragdoll = 4,
};

// Authored fields may name a weapon kind instead of giving its number.
template <>
struct engine::EnumNames<WeaponType> {
    static constexpr const char* names[] = {"none", "Katana", "Shuriken", "TNT", "Ragdoll"};
};
