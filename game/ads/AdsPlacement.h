#pragma once

#include <cstdint>

#include "engine/reflect/EnumNames.h"

/// The two interstitial placements; the enumerator name is the placement text networks and
/// analytics receive.
enum class AdsPlacement : int32_t {
    level_complete = 0,
    level_restart = 1,
};

template <>
struct engine::EnumNames<AdsPlacement> {
    static constexpr const char* names[] = {"level_complete", "level_restart"};
};
