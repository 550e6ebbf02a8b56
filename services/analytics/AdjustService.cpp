/*
 * Turns an ad revenue record into an ordered JSON event and hands it to AnalyticsSink under the
 * Adjust service.
 */
#include "services/analytics/AdjustService.h"

#include "services/analytics/AnalyticsSink.h"

namespace services {

void AdjustService::TrackAdRevenue(const AdjustAdRevenue& record) {
    nlohmann::ordered_json event = {{"type", "ad_revenue"},
                                    {"name", "ad_revenue"},
                                    {"source", record.source},
                                    {"revenue", record.revenue},
                                    {"currency", record.currency}};
    // An unset optional leaves its key out altogether instead of writing null.
    if (record.network) event["network"] = *record.network;
    if (record.adUnit) event["ad_unit"] = *record.adUnit;
    AnalyticsSink::Emit(AnalyticsService::Adjust, std::move(event));
}

}  // namespace services
