#pragma once
// Build settings: the SDK key and ad unit identifiers of both networks. Release builds replace
// these development values with the account's own.
namespace AdUnitIds {
inline constexpr const char* MAX_SDK_KEY =
    "devkey-0000000000000000000000000000000000000000000000000000000000000000000000000000";
inline constexpr const char* MAX_BANNER = "0000000000000b01";
inline constexpr const char* MAX_INTERSTITIAL = "0000000000000a01";
inline constexpr const char* MAX_REWARDED = "0000000000000c01";
inline constexpr const char* ADMOB_BANNER = "ca-app-pub-0000000000000000/0000000001";
inline constexpr const char* ADMOB_INTERSTITIAL = "ca-app-pub-0000000000000000/0000000002";
inline constexpr const char* ADMOB_REWARDED = "ca-app-pub-0000000000000000/0000000003";
inline constexpr const char* ADMOB_APP_OPEN = "ca-app-pub-0000000000000000/0000000004";
inline constexpr const char* ADMOB_TEST_DEVICE = "0123456789ABCDEF0123456789ABCDEF";
}  // namespace AdUnitIds
