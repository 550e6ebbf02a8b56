/*
 * Reports paid impressions from two sources through one pair of back ends, Firebase first and
 * Adjust second. MAX impressions arrive by callback, so they are reported only between Initialize
 * and Shutdown, while AdMob impressions come by direct call and need no set-up here. The only
 * state is the list of subscription ids, which Initialize fills and Shutdown empties.
 */
#include "game/ads/RevenueEventsManager.h"

#include <vector>

#include "services/analytics/AdjustService.h"
#include "services/analytics/FirebaseAnalyticsService.h"

using services::FirebaseAnalyticsService;
using services::MaxAdKind;
using services::MaxRevenueFeed;

namespace {
// Built on the first call, so it does not depend on the order in which static objects are
// constructed.
std::vector<int>& Subscriptions() {
    static std::vector<int> ids;
    return ids;
}
}  // namespace

void RevenueEventsManager::Initialize() {
    // Without this a second call would add four more subscriptions and each MAX impression would
    // be reported twice.
    Shutdown();
    for (MaxAdKind kind :
         {MaxAdKind::Interstitial, MaxAdKind::Rewarded, MaxAdKind::Banner, MaxAdKind::MRec})
        Subscriptions().push_back(
            MaxRevenueFeed::Subscribe(kind, &RevenueEventsManager::OnAdRevenuePaidEvent));
}

void RevenueEventsManager::Shutdown() {
    // Unsubscribing comes before the clear because the ids are the only handle on the callbacks.
    // An empty list, as on the first Initialize, makes both steps do nothing.
    for (int id : Subscriptions()) MaxRevenueFeed::Unsubscribe(id);
    Subscriptions().clear();
}

void RevenueEventsManager::OnAdRevenuePaidEvent(const std::string&,
                                                const services::MaxAdInfo& impressionData) {
    FirebaseAnalyticsService::LogEvent("ad_impression",
                                       {{"ad_platform", std::string("AppLovin")},
                                        {"ad_source", impressionData.NetworkName},
                                        {"ad_unit_name", impressionData.AdUnitIdentifier},
                                        {"ad_format", impressionData.AdFormat},
                                        {"value", impressionData.Revenue},
                                        {"currency", std::string("USD")}});
    // Both reports take Revenue unchanged; unlike the AdMob path there is no scaling or rounding.
    services::AdjustService::TrackAdRevenue({.source = "applovin_max_sdk",
                                             .revenue = impressionData.Revenue,
                                             .currency = "USD",
                                             .network = impressionData.NetworkName,
                                             .adUnit = impressionData.AdUnitIdentifier});
}

void RevenueEventsManager::ReportRevenue_Admob(const AdValue& admobAd,
                                               const AdImpressionData* data) {
    // Divided in single precision, then widened: both reports carry that rounding.
    const float value32 = static_cast<float>(admobAd.Value) / 1000000.0f;
    // 1250000 micros give exactly 1.25, but 10000 micros give about 0.0099999998 instead of 0.01.
    const double value = static_cast<double>(value32);
    // With null data the unit name is empty and the format is just "Admob_".
    FirebaseAnalyticsService::LogEvent(
        "ad_impression", {{"ad_platform", std::string("Admob")},
                          {"ad_source", std::string("Simple Admob")},
                          {"ad_unit_name", data ? data->AdUnit : std::string()},
                          {"ad_format", "Admob_" + std::string(data ? engine::EnumName(data->Format)
                                                                    : std::string_view{})},
                          {"value", value},
                          {"currency", admobAd.CurrencyCode}});
    // Adjust takes the figure in dollars whatever AdMob's currency.
    services::AdjustService::TrackAdRevenue({.source = "admob_sdk",
                                             .revenue = value,
                                             .currency = "USD",
                                             .network = std::nullopt,
                                             .adUnit = std::nullopt});
}
