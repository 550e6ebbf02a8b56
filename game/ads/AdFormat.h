#pragma once

#include <cstdint>

#include "engine/reflect/EnumNames.h"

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
