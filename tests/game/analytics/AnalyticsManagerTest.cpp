/*
 * Tests the in-memory record that AnalyticsManager keeps of the calls made through it. Each call
 * adds an operation name with its values as text, oldest first, and the list is capped at
 * kRecordedCalls. The record is static and shared by the tests, so each one clears it before its
 * first call and again at the end.
 */
#include "game/analytics/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Readable failures: the operation with its values.
void PrintTo(const AnalyticsManager::RecordedCall& call, std::ostream* os) {
    *os << call.operation << "(";
    // The separator goes before each value but the first, so {"3", "Katana"} prints as (3,
    // Katana).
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

    // Numbers are recorded as decimal text and enums by their names; a call without arguments has
    // an empty list.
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

// A whole run reports through the fan-out (every level, every advert attempt): the memory of
// calls keeps the latest ones only, so it does not grow with the run.
TEST(AnalyticsManagerTest, TheRecordKeepsOnlyTheLatestCalls) {
    AnalyticsManager::ClearRecorded();
    // Many times the cap, plus 7 so that the total is not a multiple of it.
    const int calls = static_cast<int>(AnalyticsManager::kRecordedCalls) * 20 + 7;
    for (int level = 1; level <= calls; ++level) {
        AnalyticsManager::LogLevelStartEvent(level);
        // Looks at the size during the run too, so the cap must hold all along and not just at the
        // end.
        if (level % 100 == 0) {
            ASSERT_LE(AnalyticsManager::Recorded().size(), AnalyticsManager::kRecordedCalls)
                << level;
        }
    }
    // With a cap of C there are 20C + 7 calls, so the levels kept run from 19C + 8 to 20C + 7.
    const std::vector<Call> kept = AnalyticsManager::Recorded();
    ASSERT_EQ(kept.size(), AnalyticsManager::kRecordedCalls);
    // Oldest first, ending with the last call made.
    EXPECT_EQ(kept.front(), (Call{"LogLevelStartEvent",
                                  {std::to_string(calls - static_cast<int>(kept.size()) + 1)}}));
    EXPECT_EQ(kept.back(), (Call{"LogLevelStartEvent", {std::to_string(calls)}}));
    AnalyticsManager::ClearRecorded();
}

}  // namespace
