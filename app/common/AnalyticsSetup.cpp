/*
 * Opens the analytics outbox in the data directory and installs it as the sink, printing one line
 * with the outcome. Either failure returns an empty AnalyticsRun, so callers must expect a null
 * outbox.
 */
#include "app/common/AnalyticsSetup.h"

#include <cstdio>

#include "engine/platform/DataDir.h"
#include "services/net/HttpRequest.h"

AnalyticsRun StartAnalytics(const services::ServicesSettings& settings,
                            std::shared_ptr<engine::MainThreadQueue> pumpQueue) {
    AnalyticsRun run;
    auto dir = engine::DataDir::Ensure();
    if (!dir) {
        std::printf("analytics: off (%s)\n", dir.error().c_str());
        return run;
    }
    services::OutboxSettings outbox;
    outbox.directory = dir.value();
    outbox.collectorUrl = settings.url;
    if (pumpQueue) {
        outbox.sending = services::OutboxSending::Pump;
        outbox.mainQueue = std::move(pumpQueue);
    }
    auto opened = services::AnalyticsOutbox::Open(outbox);
    if (!opened) {
        std::printf("analytics: off (%s)\n", opened.error().c_str());
        return run;
    }
    run.outbox = std::move(opened.value());
    // AnalyticsRun declares `installed` after `outbox`, and members are destroyed in reverse
    // order, so the sink is uninstalled before the outbox it points to goes away. Keep that order.
    run.installed = std::make_unique<services::ScopedAnalyticsSink>(run.outbox.get());
    std::printf("analytics: outbox %s, %lld waiting, %s\n", run.outbox->DatabasePath().c_str(),
                static_cast<long long>(run.outbox->Pending()),
                settings.url.empty()
                    ? ("no collector; records in " + (dir.value() / "analytics").string()).c_str()
                    : ("collector " + services::UrlForLog(settings.url)).c_str());
    return run;
}
