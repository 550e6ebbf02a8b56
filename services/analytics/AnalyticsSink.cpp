/*
 * Routes events through one process-wide sink pointer, which scope objects swap in and later put
 * back.
 */
#include "services/analytics/AnalyticsSink.h"

#include <atomic>

namespace services {

namespace {
std::atomic<AnalyticsSink*> g_currentSink{nullptr};
}

std::string_view ToString(AnalyticsService service) {
    switch (service) {
        case AnalyticsService::ByteBrew:
            return "bytebrew";
        case AnalyticsService::GameAnalytics:
            return "gameanalytics";
        case AnalyticsService::Firebase:
            return "firebase";
        case AnalyticsService::Adjust:
            return "adjust";
    }
    return "unknown";
}

AnalyticsSink* AnalyticsSink::Current() {
    return g_currentSink.load();
}

void AnalyticsSink::Emit(AnalyticsService service, nlohmann::ordered_json event) {
    // A single load serves both the test and the call, so a concurrent swap cannot make the
    // pointer null in between.
    if (AnalyticsSink* sink = g_currentSink.load()) sink->Submit(service, std::move(event));
}

ScopedAnalyticsSink::ScopedAnalyticsSink(AnalyticsSink* sink)
    : previous_(g_currentSink.exchange(sink)) {}

ScopedAnalyticsSink::~ScopedAnalyticsSink() {
    // Scopes must end in reverse order: if A ended before the later B, B would reinstall A's sink.
    g_currentSink.store(previous_);
}

}  // namespace services
