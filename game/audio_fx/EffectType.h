#pragma once

#include <cstdint>

#include "engine/reflect/EnumNames.h"

/// Every visual effect by kind; `Nill` means no effect.
enum class EffectType : int32_t {
    Nill = -1,
    ObstaclesHit = 0,
    TNT = 1,
    Electric = 2,
    ChainSaw = 3,
    MetalHit = 4,
    BloodExplosion = 5,
};

// Names from 0 on; `Nill` is authored as -1.
template <>
struct engine::EnumNames<EffectType> {
    static constexpr const char* names[] = {"ObstaclesHit", "TNT",      "Electric",
                                            "ChainSaw",     "MetalHit", "BloodExplosion"};
};
