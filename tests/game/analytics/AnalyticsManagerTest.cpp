#include "game/analytics/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable failures: the operation with its values.
void PrintTo(const AnalyticsManager::RecordedCall& call, std::ostream* os) {
    *os << call.operation << "(";
    for (size_t i = 0; i < call.values.size(); ++i) *os << (i ? ", " : "") << call.values[i];
    *os << ")";
}

namespace {

using Call = AnalyticsManager::RecordedCall;

TEST(AnalyticsManagerTest, CallsAreRecordedInOrderWithTheirValues) {
    AnalyticsManager::ClearRecorded();

    AnalyticsManager::LogLevelStartEvent(5);
    AnalyticsManager::LogWeaponsSpawnedEvent(3, WeaponType::Katana);
    AnalyticsManager::LogInterstitialShownEvent("level_complete", AdNetwork::AdmobAdNetwork);
    AnalyticsManager::LogMrecTriedEvent(AdNetwork::MaxAndAdmob);
    AnalyticsManager::LogSkinUnlockLevelComplete("Ninja");
    AnalyticsManager::LogSessionEndEvent();

    EXPECT_EQ(AnalyticsManager::Recorded(),
              (std::vector<Call>{
                  {"LogLevelStartEvent", {"5"}},
                  {"LogWeaponsSpawnedEvent", {"3", "Katana"}},
                  {"LogInterstitialShownEvent", {"level_complete", "AdmobAdNetwork"}},
                  {"LogMrecTriedEvent", {"MaxAndAdmob"}},
                  {"LogSkinUnlockLevelComplete", {"Ninja"}},
                  {"LogSessionEndEvent", {}},
              }));

    AnalyticsManager::ClearRecorded();
    EXPECT_TRUE(AnalyticsManager::Recorded().empty());
}

}  // namespace
