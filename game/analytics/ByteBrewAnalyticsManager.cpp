/*
 * Offers the ByteBrew half of the event table as separate operations, for callers that want to
 * reach this back end alone. Most operations pack their arguments and pass through `SendByteBrew`
 * to the table code, which picks the row by event. The operations that take a ready event name
 * skip the table and call the service directly. Nothing is kept here between calls, and a call
 * made here does not show up in `AnalyticsManager::Recorded()`, because recording happens in that
 * class's own fan-out. `Initialize` is called from `AnalyticsManager::Awake`, ahead of
 * GameAnalytics.
 */
#include "game/analytics/ByteBrewAnalyticsManager.h"

#include "game/analytics/AnalyticsEvents.h"
#include "services/analytics/ByteBrewService.h"

REGISTER_COMPONENT(ByteBrewAnalyticsManager);

using services::ByteBrewService;

namespace {

using BBE = AnalyticsEvent;

// Common exit for the table-driven operations. The default argument serves events that have
// nothing to report beyond having happened.
void SendByteBrew(AnalyticsEvent event, const analytics::EventArgs& args = analytics::EventArgs()) {
    analytics::SendToByteBrew(event, args);
}

}  // namespace

void ByteBrewAnalyticsManager::Initialize() {
    ByteBrewService::Initialize();
}

// Once per installation: the row's key "FirstSessionKeyByteBrew" is stored before the event goes.
void ByteBrewAnalyticsManager::LogFirstLaunchEvent() {
    SendByteBrew(BBE::LogFirstLaunchEvent);
}

// Sends `value` as the event name straight to the service. It bypasses the table row and with it
// the once-per-installation key, so the public overload without arguments is the one that keeps
// the first launch unique.
void ByteBrewAnalyticsManager::LogFirstLaunchEvent(const std::string& value) {
    ByteBrewService::NewCustomEvent(value);
}

// The parameter order differs from the order of the setters, but each value is set by name: a call
// with (2024, 15, "a", 3) gives year 2024, day 15, configuration "a" and level 3. The two dates
// and the level are all `int`, so swapped arguments would compile.
void ByteBrewAnalyticsManager::SetUserPropertiesEvent(int installYear, int installDay,
                                                      const std::string& value, int level) {
    SendByteBrew(BBE::SetUserPropertiesEvent, analytics::EventArgs()
                                                  .Level(level)
                                                  .InstallYear(installYear)
                                                  .InstallDay(installDay)
                                                  .Config(value));
}

// The name is the caller's choice and no row is consulted, so this does not use the
// `LogSessionEndEvent` entry. The same holds for the session start below.
void ByteBrewAnalyticsManager::LogSessionEnd(const std::string& value) {
    ByteBrewService::NewCustomEvent(value);
}
void ByteBrewAnalyticsManager::LogSessionStartEvent(const std::string& value) {
    ByteBrewService::NewCustomEvent(value);
}

void ByteBrewAnalyticsManager::LogLevelStartEvent(int level) {
    SendByteBrew(BBE::LogLevelStartEvent, analytics::EventArgs().Level(level));
}
void ByteBrewAnalyticsManager::LogLevelCompletedEvent(int level) {
    SendByteBrew(BBE::LogLevelCompletedEvent, analytics::EventArgs().Level(level));
}
// Several operation names here differ from the event they send; the enumerator decides the row.
// This one uses `LogBossLevelStartEvent`, the same row as the fan-out.
void ByteBrewAnalyticsManager::LogBossLevelStartedEvent(int level) {
    SendByteBrew(BBE::LogBossLevelStartEvent, analytics::EventArgs().Level(level));
}
void ByteBrewAnalyticsManager::LogBossLevelCompletedEvent(int level) {
    SendByteBrew(BBE::LogBossLevelCompletedEvent, analytics::EventArgs().Level(level));
}
void ByteBrewAnalyticsManager::LogBossLevelRestartEvent(int level) {
    SendByteBrew(BBE::LogBossLevelRestartEvent, analytics::EventArgs().Level(level));
}
void ByteBrewAnalyticsManager::LogBossLevelSkippedEvent(int level) {
    SendByteBrew(BBE::LogBossLevelSkipEvent, analytics::EventArgs().Level(level));
}
void ByteBrewAnalyticsManager::LogLevelRestartEvent(int level) {
    SendByteBrew(BBE::LogLevelRestartEvent, analytics::EventArgs().Level(level));
}
void ByteBrewAnalyticsManager::LogSkinShopTappedEvent(int level) {
    SendByteBrew(BBE::LogSkinShopOpen, analytics::EventArgs().Level(level));
}
void ByteBrewAnalyticsManager::LogRagdollSpawnedEvent(int level) {
    SendByteBrew(BBE::LogRagdollSpawnedEvent, analytics::EventArgs().Level(level));
}
// Uses the same conversion as `AnalyticsManager`, so a direct call and a fan-out give the same
// weapon text, including the number for a value without a name.
void ByteBrewAnalyticsManager::LogWeaponsSpawnedEvent(int level, WeaponType weapon) {
    SendByteBrew(BBE::LogWeaponsSpawnedEvent,
                 analytics::EventArgs().Level(level).Weapon(engine::EnumText(weapon)));
}
void ByteBrewAnalyticsManager::LogSkinUnlockedEvent(const std::string& name) {
    SendByteBrew(BBE::LogSkinUnlock, analytics::EventArgs().Skin(name));
}
void ByteBrewAnalyticsManager::LogSkinUnlockedWinEvent(const std::string& name) {
    SendByteBrew(BBE::LogSkinUnlockLevelComplete, analytics::EventArgs().Skin(name));
}
// No network is accepted for interstitial and rewarded events on this back end; only the two
// operations for a shown advert carry an argument, the placement.
void ByteBrewAnalyticsManager::LogInterstitialTriedEvent() {
    SendByteBrew(BBE::LogInterstitialTriedEvent);
}
void ByteBrewAnalyticsManager::LogInterstitiaSuccessEvent() {
    SendByteBrew(BBE::LogInterstitialSuccessEvent);
}
void ByteBrewAnalyticsManager::LogInterstitialFailedEvent() {
    SendByteBrew(BBE::LogInterstitialFailedEvent);
}
void ByteBrewAnalyticsManager::LogInterstitialShownEvent(const std::string& placement) {
    SendByteBrew(BBE::LogInterstitialShownEvent, analytics::EventArgs().Placement(placement));
}
void ByteBrewAnalyticsManager::LogInterstitialDisplayFailedEvent() {
    SendByteBrew(BBE::LogInterVideoDisplayFailedEvent);
}
void ByteBrewAnalyticsManager::LogRewardedVideoTriedEvent() {
    SendByteBrew(BBE::LogRewardedVideoTriedEvent);
}
// Maps to the shown event, which stands for an earned reward, and not to
// `LogRewardedVideoSuccessEvent`, which has its own operation below.
void ByteBrewAnalyticsManager::LogRewardedVideoEvent(const std::string& placement) {
    SendByteBrew(BBE::LogRewardedVideoShownEvent, analytics::EventArgs().Placement(placement));
}
void ByteBrewAnalyticsManager::LogRewardedVideoSuccessEvent() {
    SendByteBrew(BBE::LogRewardedVideoSuccessEvent);
}
void ByteBrewAnalyticsManager::LogRewardedVideoFailedEvent() {
    SendByteBrew(BBE::LogRewardedVideoFailedEvent);
}
void ByteBrewAnalyticsManager::LogRewardedVideoDisplayFailedEvent() {
    SendByteBrew(BBE::LogRewardedVideoDisplayFailedEvent);
}
// The parameter is called a placement but fills the `Network` argument, because the row reports
// the network name. Passing a real placement here would put it where the network belongs.
void ByteBrewAnalyticsManager::LogMRecTriedEvent(const std::string& placement) {
    SendByteBrew(BBE::LogMrecTriedEvent, analytics::EventArgs().Network(placement));
}
void ByteBrewAnalyticsManager::LogMRecSuccessEvent(const std::string& placement) {
    SendByteBrew(BBE::LogMrecLoadSuccessEvent, analytics::EventArgs().Network(placement));
}
void ByteBrewAnalyticsManager::LogMRecFailedEvent(const std::string& placement) {
    SendByteBrew(BBE::LogMrecLoadFailedEvent, analytics::EventArgs().Network(placement));
}
// Showing and hiding a medium rectangle fill `Placement`, unlike the tried, success and failed
// operations above.
void ByteBrewAnalyticsManager::LogMRecShownEvent(const std::string& placement) {
    SendByteBrew(BBE::LogMRecShownEvent, analytics::EventArgs().Placement(placement));
}
void ByteBrewAnalyticsManager::LogMRecHideEvent(const std::string& placement) {
    SendByteBrew(BBE::LogMRecHideEvent, analytics::EventArgs().Placement(placement));
}
// All five banner operations, showing and hiding included, put their parameter into `Network`,
// matching what the fan-out supplies for banners.
void ByteBrewAnalyticsManager::LogBannerTriedEvent(const std::string& placement) {
    SendByteBrew(BBE::LogBannerTriedEvent, analytics::EventArgs().Network(placement));
}
void ByteBrewAnalyticsManager::LogBannerSuccessEvent(const std::string& placement) {
    SendByteBrew(BBE::LogBannerLoadSuccessEvent, analytics::EventArgs().Network(placement));
}
void ByteBrewAnalyticsManager::LogBannerFailedEvent(const std::string& placement) {
    SendByteBrew(BBE::LogBannerLoadFailedEvent, analytics::EventArgs().Network(placement));
}
void ByteBrewAnalyticsManager::LogBannerShownEvent(const std::string& placement) {
    SendByteBrew(BBE::LogBannerShownEvent, analytics::EventArgs().Network(placement));
}
void ByteBrewAnalyticsManager::LogBannerHideEvent(const std::string& placement) {
    SendByteBrew(BBE::LogBannerHideEvent, analytics::EventArgs().Network(placement));
}
