#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

namespace engine {
template <class E>
struct EnumNames;
}

/// Kinds of advert; the enumerator name appears in revenue reports.
enum class AdFormat : int32_t {
    Banner = 0,
    MREC = 1,
    Interstitial = 2,
    Rewarded = 3,
    AppOpen = 4,
};

template <>
struct engine::EnumNames<AdFormat> {
    static constexpr const char* names[] = {"Banner", "MREC", "Interstitial", "Rewarded",
                                            "AppOpen"};
};

/// The enumerator name ("Rewarded"); empty for a value outside the enumeration.
constexpr std::string_view ToString(AdFormat format) {
    const auto i = static_cast<uint32_t>(format);
    return i < std::size(engine::EnumNames<AdFormat>::names) ? engine::EnumNames<AdFormat>::names[i]
                                                             : std::string_view{};
}
