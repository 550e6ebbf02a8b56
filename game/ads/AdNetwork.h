#pragma once

#include <cstdint>

#include "engine/reflect/EnumNames.h"

/// Which network an advert attempt concerned, as analytics labels it; the enumerator name is
/// written into event names.
enum class AdNetwork : int32_t {
    /// The MAX network was asked, served, failed or was shown.
    MaxAdNetwork = 0,
    /// AdMob on a run without the MAX network.
    AdmobOnly = 1,
    /// An attempt (the tried events) while both networks are in use.
    MaxAndAdmob = 2,
    /// AdMob as the fallback while the MAX network is in use.
    AdmobAdNetwork = 3,
};

template <>
struct engine::EnumNames<AdNetwork> {
    static constexpr const char* names[] = {"MaxAdNetwork", "AdmobOnly", "MaxAndAdmob",
                                            "AdmobAdNetwork"};
};
