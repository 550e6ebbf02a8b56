/*
 * Tests how UserInfo keeps times, flags and counters in engine::Prefs, and how UserInfoManager
 * adds to the rewarded-video count. Values are often written one way and read the other, through
 * UserInfo and through the raw key, which fixes the key names and the stored format as well.
 */
#include "game/analytics/UserInfo.h"

#include <gtest/gtest.h>

#include "engine/store/Prefs.h"
#include "game/analytics/UserInfoManager.h"

namespace {

using namespace std::chrono;

// Prefs are shared by the tests, so they are emptied on both sides of each one.
class UserInfoTest : public ::testing::Test {
protected:
    UserInfoTest() { engine::Prefs::DeleteAll(); }
    ~UserInfoTest() override { engine::Prefs::DeleteAll(); }
};

TEST_F(UserInfoTest, TimesAreStoredAsUtcTicksWithTheLocalMark) {
    // 1 January 2000 00:00:00 UTC is 630822816000000000 ticks after year 1.
    const UserInfo::TimePoint y2k = sys_days(year(2000) / January / 1);
    // Bit 63 is set on top of the tick count, which makes the signed value negative.
    const int64_t stored = UserInfo::ToBinary(y2k);
    EXPECT_LT(stored, 0);
    EXPECT_EQ(static_cast<uint64_t>(stored), 630822816000000000ULL | (1ULL << 63));
    UserInfo::SaveTime("T", y2k);
    EXPECT_EQ(engine::Prefs::GetString("T"), std::to_string(stored));
    EXPECT_EQ(UserInfo::LoadTime("T", {}), y2k);

    const UserInfo::TimePoint fallback = sys_days(year(2020) / June / 1);
    EXPECT_EQ(UserInfo::LoadTime("missing", fallback), fallback);
    // Text that is no number gives the fallback, just as a missing key does.
    engine::Prefs::SetString("T", "yesterday");
    EXPECT_EQ(UserInfo::LoadTime("T", fallback), fallback);
}

TEST_F(UserInfoTest, TheFirstLaunchIsKeptAndCountedInWholeDays) {
    EXPECT_EQ(UserInfo::DaysSinceFirstLaunch(), 0);
    // 77 hours is 3.2 days, so 3 whole days; the spare 5 hours keep the result off the day
    // boundary.
    const auto threeDaysAgo = system_clock::now() - hours(24 * 3 + 5);
    UserInfo::SaveTime(UserInfo::FirstLaunchDatePrefKey, threeDaysAgo);
    // Neither call may replace a date that is already stored.
    UserInfo::GameLaunched(true);
    UserInfo::GameLaunched(false);
    // Times are stored in ticks of 100 ns, so the expected value drops the finer rest: 1234567 ns
    // becomes 1234500 ns.
    EXPECT_EQ(
        UserInfo::LoadTime(UserInfo::FirstLaunchDatePrefKey, {}),
        time_point_cast<UserInfo::TimePoint::duration>(threeDaysAgo) -
            (threeDaysAgo.time_since_epoch() % duration<int64_t, std::ratio<1, 10000000>>(1)));
    EXPECT_EQ(UserInfo::DaysSinceFirstLaunch(), 3);

    engine::Prefs::SetString(UserInfo::FirstLaunchDatePrefKey, "not a number");
    EXPECT_EQ(UserInfo::DaysSinceFirstLaunch(), 0);

    engine::Prefs::DeleteKey(UserInfo::FirstLaunchDatePrefKey);
    UserInfo::GameLaunched(true);
    EXPECT_TRUE(engine::Prefs::HasKey("FirstLaunchDatePrefKey"));
    EXPECT_EQ(UserInfo::DaysSinceFirstLaunch(), 0);
}

TEST_F(UserInfoTest, FlagsAreTrueOnlyForOneAndCountersStartAtZero) {
    // A missing key reads as false even with true passed as the second argument.
    EXPECT_FALSE(UserInfo::LoadBool("Day3EventLoggedPrefsKey", true));
    UserInfo::Day3EventLogged(true);
    EXPECT_EQ(engine::Prefs::GetInt("Day3EventLoggedPrefsKey"), 1);
    EXPECT_TRUE(UserInfo::Day3EventLogged());
    // Only 1 counts as true, so a stored 2 reads as false.
    engine::Prefs::SetInt("Day7EventLoggedPrefsKey", 2);
    EXPECT_FALSE(UserInfo::Day7EventLogged());
    UserInfo::Day7EventLogged(false);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::Prefs::GetInt("Day7EventLoggedPrefsKey", -1), 0);

    EXPECT_EQ(UserInfo::WatchedRewardedCount(), 0);
    EXPECT_EQ(UserInfo::WatchedInterstitialCount(), 0);
    UserInfo::WatchedInterstitialCount(4);
    EXPECT_EQ(engine::Prefs::GetInt("WatchedInterstitialCountPrefKey"), 4);
}

TEST_F(UserInfoTest, OnlyAnEarnedRewardCounts) {
    UserInfoManager::OnRewardedVideoShown("weapons", false);
    EXPECT_EQ(UserInfo::WatchedRewardedCount(), 0);
    UserInfoManager::OnRewardedVideoShown("weapons", true);
    UserInfoManager::OnRewardedVideoShown("skins", true);
    EXPECT_EQ(engine::Prefs::GetInt("WatchedRewardedCountPrefKey"), 2);
}

}  // namespace
