#pragma once
// Captures every analytics record in memory, with a clean settings store and fresh service
// state before and after each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/Prefs.h"
#include "game/ads/RevenueEventsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/GAManager.h"
#include "game/startup/RemoteConfig.h"
#include "services/analytics/AnalyticsSink.h"
#include "services/analytics/ByteBrewService.h"
#include "services/analytics/GameAnalyticsService.h"

namespace testing_support {

class AnalyticsFixture {
protected:
    AnalyticsFixture() { Reset(); }
    ~AnalyticsFixture() { Reset(); }

    static void Reset() {
        engine::Prefs::DeleteAll();
        RemoteConfig::RestoreBuiltInValues();
        AnalyticsManager::ClearRecorded();
        RevenueEventsManager::Shutdown();
        services::GameAnalyticsService::Reset();
        services::ByteBrewService::Reset();
        GAManager::runningOnIPhone = false;
    }

    /// Each record as "<service> <json>", in the order made; then forgets them.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        for (const auto& e : sink_.events)
            out.push_back(std::string(services::ToString(e.service)) + " " + e.body.dump());
        sink_.events.clear();
        return out;
    }

    services::MemoryAnalyticsSink sink_;
    services::ScopedAnalyticsSink installed_{&sink_};
};

}  // namespace testing_support
