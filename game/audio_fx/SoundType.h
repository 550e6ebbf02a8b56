#pragma once

#include <cstdint>

#include "engine/reflect/EnumNames.h"

/// Every game sound by kind; gameplay code names sounds only through these.
enum class SoundType : int32_t {
    ObstaclesHit = 0,
    TNT = 1,
    ShurikenHit = 2,
    KatanaHit = 3,
    FanThrow = 4,
    FanHit = 5,
    BoneCrack = 6,
    ElectricShock = 7,
    CharacterDeath = 8,
    GroundHit = 9,
    ChainsawHit = 10,
    BloodSplash = 11,
    HydraulicBand = 12,
    Shredder = 13,
    LaserBeam = 14,
    LaserHit = 15,
    Chainsaw = 16,
    Wind = 17,
    Arrow = 18,
    BubblePop = 19,
    BoneCrack2 = 20,
    LavaSound = 21,
};

// Authored fields may name a sound type instead of giving its number.
template <>
struct engine::EnumNames<SoundType> {
    static constexpr const char* names[] = {
        "ObstaclesHit", "TNT",         "ShurikenHit",   "KatanaHit",      "FanThrow",
        "FanHit",       "BoneCrack",   "ElectricShock", "CharacterDeath", "GroundHit",
        "ChainsawHit",  "BloodSplash", "HydraulicBand", "Shredder",       "LaserBeam",
        "LaserHit",     "Chainsaw",    "Wind",          "Arrow",          "BubblePop",
        "BoneCrack2",   "LavaSound"};
};
