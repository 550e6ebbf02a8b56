#pragma once

#include <string>
#include <utility>

#include "game/ads/AdFormat.h"

/// Which ad unit and format an AdMob impression belongs to; the AdMob adapter keeps one per
/// format and passes it with each paid notification.
struct AdImpressionData {
    AdImpressionData(std::string adUnit, AdFormat format)
        : AdUnit(std::move(adUnit)), Format(format) {}

    /// The ad unit identifier of the ad object.
    std::string AdUnit;
    AdFormat Format;
};
