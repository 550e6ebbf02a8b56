#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

namespace engine {
template <class E>
struct EnumNames;
}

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

/// The enumerator name ("level_complete"); empty for a value outside the enumeration.
constexpr std::string_view ToString(AdsPlacement placement) {
    const auto i = static_cast<uint32_t>(placement);
    return i < std::size(engine::EnumNames<AdsPlacement>::names)
               ? engine::EnumNames<AdsPlacement>::names[i]
               : std::string_view{};
}
