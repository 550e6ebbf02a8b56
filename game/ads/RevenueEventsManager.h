#pragma once

#include <cstdint>
#include <string>

#include "game/ads/AdImpressionData.h"
#include "services/analytics/MaxRevenueFeed.h"

/// What AdMob reports as paid for one impression.
struct AdValue {
    /// Value in micros of the currency.
    int64_t Value = 0;
    std::string CurrencyCode;
};

/// Reports every paid ad impression twice: the Firebase event "ad_impression" (six parameters,
/// always in the same order) and an Adjust ad revenue record. MAX impressions arrive through
/// the MAX revenue notifications; the AdMob adapter calls ReportRevenue_Admob.
class RevenueEventsManager {
public:
    RevenueEventsManager() = delete;

    /// Subscribes to the MAX revenue notifications of interstitials, rewarded ads, banners and
    /// MRECs, in that order (again after a repeated call, never twice).
    static void Initialize();
    /// Drops the subscriptions (tests).
    static void Shutdown();
    /// One MAX impression; `adUnitId` is not used (the impression names its own unit).
    static void OnAdRevenuePaidEvent(const std::string& adUnitId,
                                     const services::MaxAdInfo& impressionData);
    /// One AdMob impression; `data` may be null (no ad unit known, no format).
    static void ReportRevenue_Admob(const AdValue& admobAd, const AdImpressionData* data);
};
