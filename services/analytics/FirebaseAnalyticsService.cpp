/*
 * Turns a named event and its parameters into one JSON record for AnalyticsSink.
 */
#include "services/analytics/FirebaseAnalyticsService.h"

#include "services/analytics/AnalyticsSink.h"

namespace services {

void FirebaseAnalyticsService::LogEvent(std::string_view name,
                                        const std::vector<FirebaseParameter>& params) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // The visitor pushes the held alternative itself, so a double stays a JSON number and text
    // stays a string.
    for (const auto& p : params)
        std::visit([&](const auto& v) { list.push_back({p.name, v}); }, p.value);
    AnalyticsSink::Emit(AnalyticsService::Firebase,
                        {{"type", "event"}, {"name", name}, {"params", std::move(list)}});
}

}  // namespace services
