/*
 * Keeps the player's launch, milestone and advert facts as entries in engine::Prefs, with no copy
 * held in memory, so each getter reads the store again. Flags and counts are stored as integers
 * and times as decimal text, which passes through ToBinary on the way in and FromBinary on the way
 * out. DaysSinceFirstLaunch depends on the date that GameLaunched stores.
 */
#include "game/analytics/UserInfo.h"

#include <charconv>

#include "engine/store/Prefs.h"

namespace {

// Ticks from 1 January of year 1 to 1 January 1970.
constexpr int64_t kEpochTicks = 621355968000000000LL;
constexpr uint64_t kTickMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t kLocalFlag = uint64_t{1} << 63;

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

}  // namespace

// The tick count fills the low 62 bits and bit 63 is set, so the result is negative: 1 January
// 1970 becomes -8602016068854775808.
int64_t UserInfo::ToBinary(TimePoint value) {
    const int64_t ticks =
        std::chrono::duration_cast<Ticks>(value.time_since_epoch()).count() + kEpochTicks;
    return static_cast<int64_t>((static_cast<uint64_t>(ticks) & kTickMask) | kLocalFlag);
}

bool UserInfo::FromBinary(const std::string& text, TimePoint& out) {
    int64_t raw = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), raw);
    // Text with anything after the number is refused, as are empty text and values beyond 64 bits;
    // `out` is left untouched then.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // The mask drops both top bits, so a value gives the same ticks whether or not it is marked
    // local.
    const auto ticks = static_cast<int64_t>(static_cast<uint64_t>(raw) & kTickMask);
    out = TimePoint(std::chrono::duration_cast<TimePoint::duration>(Ticks(ticks - kEpochTicks)));
    return true;
}

void UserInfo::GameLaunched(bool) {
    // Only a missing key is written; overwriting the date would restart the day count.
    if (!engine::Prefs::HasKey(FirstLaunchDatePrefKey))
        SaveTime(FirstLaunchDatePrefKey, std::chrono::system_clock::now());
}

int UserInfo::DaysSinceFirstLaunch() {
    const auto now = std::chrono::system_clock::now();
    // `now` doubles as the default, so a missing date gives a difference of exactly zero. A launch
    // 47 hours ago gives 47 / 24 = 1.
    const auto first = LoadTime(FirstLaunchDatePrefKey, now);
    return static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(now - first).count() /
                            24);
}

bool UserInfo::Day3EventLogged() {
    return LoadBool(Day3EventLoggedPrefsKey, false);
}
void UserInfo::Day3EventLogged(bool value) {
    SaveBool(Day3EventLoggedPrefsKey, value);
}
bool UserInfo::Day7EventLogged() {
    return LoadBool(Day7EventLoggedPrefsKey, false);
}
void UserInfo::Day7EventLogged(bool value) {
    SaveBool(Day7EventLoggedPrefsKey, value);
}
int UserInfo::WatchedRewardedCount() {
    return engine::Prefs::GetInt(WatchedRewardedCountPrefKey, 0);
}
void UserInfo::WatchedRewardedCount(int value) {
    engine::Prefs::SetInt(WatchedRewardedCountPrefKey, value);
}
int UserInfo::WatchedInterstitialCount() {
    return engine::Prefs::GetInt(WatchedInterstitialCountPrefKey, 0);
}
void UserInfo::WatchedInterstitialCount(int value) {
    engine::Prefs::SetInt(WatchedInterstitialCountPrefKey, value);
}

void UserInfo::SaveBool(const std::string& key, bool value) {
    engine::Prefs::SetInt(key, value ? 1 : 0);
}

bool UserInfo::LoadBool(const std::string& key, bool) {
    return engine::Prefs::GetInt(key, 0) == 1;
}

void UserInfo::SaveTime(const std::string& key, TimePoint value) {
    engine::Prefs::SetString(key, std::to_string(ToBinary(value)));
}

UserInfo::TimePoint UserInfo::LoadTime(const std::string& key, TimePoint defaultValue) {
    if (!engine::Prefs::HasKey(key)) return defaultValue;
    TimePoint out;
    return FromBinary(engine::Prefs::GetString(key), out) ? out : defaultValue;
}
