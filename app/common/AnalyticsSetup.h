#pragma once
// The run's analytics outbox, in the data directory, sending to the collector of the services
// address (--services-url or the stored "ServicesUrl" setting); with none, records also go to
// <data dir>/analytics/<service>.jsonl.
#include <memory>

#include "services/analytics/AnalyticsOutbox.h"
#include "services/hub/ServiceHub.h"

/// The outbox installed as the analytics sink while it lives.
struct AnalyticsRun {
    std::unique_ptr<services::AnalyticsOutbox> outbox;
    std::unique_ptr<services::ScopedAnalyticsSink> installed;
};

/// Opens the outbox and installs it; on failure prints why and the game runs without analytics.
/// With `pumpQueue` the outbox has no sender thread: the app calls its Pump() once a frame and
/// the HTTP answers come back on that queue (the browser build).
AnalyticsRun StartAnalytics(const services::ServicesSettings& settings,
                            std::shared_ptr<engine::MainThreadQueue> pumpQueue = nullptr);
