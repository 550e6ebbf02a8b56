#pragma once

#include <chrono>
#include <cstdint>
#include <string>

/// Stored facts about the player for retention and milestone events: the first launch, whether
/// the day-3 and day-7 events went out, and how many adverts were watched.
///
/// Times are stored as text: the signed decimal form of a 64-bit value whose bits 0 to 61 hold
/// the UTC tick count (100 ns since 1 January of year 1) and whose bit 63 marks a local time.
class UserInfo {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    UserInfo() = delete;

    static inline const std::string FirstLaunchDatePrefKey = "FirstLaunchDatePrefKey";
    static inline const std::string Day3EventLoggedPrefsKey = "Day3EventLoggedPrefsKey";
    static inline const std::string Day7EventLoggedPrefsKey = "Day7EventLoggedPrefsKey";
    static inline const std::string WatchedRewardedCountPrefKey = "WatchedRewardedCountPrefKey";
    static inline const std::string WatchedInterstitialCountPrefKey =
        "WatchedInterstitialCountPrefKey";

    /// Any write stores the current time as the first launch unless one is stored already.
    static void GameLaunched(bool value);
    /// Whole days since the stored first launch (rounded toward zero); 0 when none is stored.
    static int DaysSinceFirstLaunch();

    static bool Day3EventLogged();
    static void Day3EventLogged(bool value);
    static bool Day7EventLogged();
    static void Day7EventLogged(bool value);
    static int WatchedRewardedCount();
    static void WatchedRewardedCount(int value);
    static int WatchedInterstitialCount();
    static void WatchedInterstitialCount(int value);

    /// Stores 1 or 0.
    static void SaveBool(const std::string& key, bool value);
    /// True only when exactly 1 is stored; a missing key reads false whatever `defaultValue` is.
    static bool LoadBool(const std::string& key, bool defaultValue);
    /// Stores `value` in the serialised form.
    static void SaveTime(const std::string& key, TimePoint value);
    /// The stored time, or `defaultValue` when the key is missing or its text is not a time.
    static TimePoint LoadTime(const std::string& key, TimePoint defaultValue);

    /// The serialised form of `value`, and back (nothing read when the text is not one).
    static int64_t ToBinary(TimePoint value);
    static bool FromBinary(const std::string& text, TimePoint& out);
};
