#include "game/analytics/ByteBrewAnalyticsManager.h"

#include "services/analytics/ByteBrewService.h"
#include "engine/store/Prefs.h"

REGISTER_COMPONENT(ByteBrewAnalyticsManager);

using services::ByteBrewProgression;
using services::ByteBrewService;

namespace {

constexpr std::string_view kByteBrewFirstSessionKey = "FirstSessionKeyByteBrew";

void Event(const char* name) {
    ByteBrewService::NewCustomEvent(name);
}

void Level(const char* name, int level) {
    ByteBrewService::NewCustomEvent(name, {{"level", std::to_string(level)}});
}

void Placement(const char* name, const std::string& placement) {
    ByteBrewService::NewCustomEvent(name, {{"placement", placement}});
}

std::string WeaponName(WeaponType weapon) {
    switch (weapon) {
        case WeaponType::none:
            return "none";
        case WeaponType::Katana:
            return "Katana";
        case WeaponType::Shuriken:
            return "Shuriken";
        case WeaponType::TNT:
            return "TNT";
        case WeaponType::Ragdoll:
            return "Ragdoll";
    }
    return std::to_string(static_cast<int>(weapon));
}

}  // namespace

void ByteBrewAnalyticsManager::Initialize() {
    ByteBrewService::Initialize();
}

void ByteBrewAnalyticsManager::LogFirstLaunchEvent() {
    if (engine::Prefs::HasKey(kByteBrewFirstSessionKey)) return;
    // Stored first: a crash right after can cost the event, never send it twice.
    engine::Prefs::SetString(kByteBrewFirstSessionKey, "true");
    LogFirstLaunchEvent(std::string("launch_first_time"));
}

void ByteBrewAnalyticsManager::LogFirstLaunchEvent(const std::string& value) {
    ByteBrewService::NewCustomEvent(value);
}

void ByteBrewAnalyticsManager::SetUserPropertiesEvent(int installYear, int installDay,
                                                      const std::string& value, int level) {
    ByteBrewService::NewCustomEvent("user_props", {{"install_year", std::to_string(installYear)},
                                                   {"install_day", std::to_string(installDay)},
                                                   {"config", value},
                                                   {"level", std::to_string(level)}});
    ByteBrewService::SetCustomData("install_year", installYear);
    ByteBrewService::SetCustomData("install_day", installDay);
    ByteBrewService::SetCustomData("config", std::string_view(value));
    ByteBrewService::SetCustomData("level", level);
}

void ByteBrewAnalyticsManager::LogSessionEnd(const std::string& value) {
    ByteBrewService::NewCustomEvent(value);
}
void ByteBrewAnalyticsManager::LogSessionStartEvent(const std::string& value) {
    ByteBrewService::NewCustomEvent(value);
}

void ByteBrewAnalyticsManager::LogLevelStartEvent(int level) {
    ByteBrewService::NewProgressionEvent(ByteBrewProgression::Started, "Levels", "level_", level);
    Level("level_started", level);
}
void ByteBrewAnalyticsManager::LogLevelCompletedEvent(int level) {
    ByteBrewService::NewProgressionEvent(ByteBrewProgression::Completed, "Levels", "level_", level);
    Level("level_completed", level);
}
void ByteBrewAnalyticsManager::LogBossLevelStartedEvent(int level) {
    Level("level_started_boss", level);
}
void ByteBrewAnalyticsManager::LogBossLevelCompletedEvent(int level) {
    Level("level_completed_boss", level);
}
void ByteBrewAnalyticsManager::LogBossLevelRestartEvent(int level) {
    Level("level_restarted_boss", level);
}
void ByteBrewAnalyticsManager::LogBossLevelSkippedEvent(int level) {
    Level("level_skipped_boss", level);
}
void ByteBrewAnalyticsManager::LogLevelRestartEvent(int level) {
    Level("level_restart", level);
}
void ByteBrewAnalyticsManager::LogSkinShopTappedEvent(int level) {
    Level("skin_btn_tapped", level);
}
void ByteBrewAnalyticsManager::LogRagdollSpawnedEvent(int level) {
    Level("ragdolls_spawned", level);
}
void ByteBrewAnalyticsManager::LogWeaponsSpawnedEvent(int level, WeaponType weapon) {
    ByteBrewService::NewCustomEvent(
        "weapons_spawned", {{"level", std::to_string(level)}, {"weapon", WeaponName(weapon)}});
}
void ByteBrewAnalyticsManager::LogSkinUnlockedEvent(const std::string& name) {
    ByteBrewService::NewCustomEvent("skin_unlocked", {{"skin", name}});
}
void ByteBrewAnalyticsManager::LogSkinUnlockedWinEvent(const std::string& name) {
    ByteBrewService::NewCustomEvent("skin_unlocked_level_complete", {{"skin", name}});
}

void ByteBrewAnalyticsManager::LogInterstitialTriedEvent() {
    Event("ads_interstitial_tried");
}
void ByteBrewAnalyticsManager::LogInterstitiaSuccessEvent() {
    Event("ads_interstitial_success");
}
void ByteBrewAnalyticsManager::LogInterstitialFailedEvent() {
    Event("ads_interstitial_failed");
}
void ByteBrewAnalyticsManager::LogInterstitialShownEvent(const std::string& placement) {
    Placement("ads_interstitial_shown", placement);
}
void ByteBrewAnalyticsManager::LogInterstitialDisplayFailedEvent() {
    Event("ads_interstitial_display_failed");
}

void ByteBrewAnalyticsManager::LogRewardedVideoTriedEvent() {
    Event("ads_rewarded_tried");
}
void ByteBrewAnalyticsManager::LogRewardedVideoEvent(const std::string& placement) {
    Placement("ads_rewarded_shown", placement);
}
void ByteBrewAnalyticsManager::LogRewardedVideoSuccessEvent() {
    Event("ads_rewarded_success");
}
void ByteBrewAnalyticsManager::LogRewardedVideoFailedEvent() {
    Event("ads_rewarded_failed");
}
void ByteBrewAnalyticsManager::LogRewardedVideoDisplayFailedEvent() {
    Event("ads_rewarded_display_failed");
}

void ByteBrewAnalyticsManager::LogMRecTriedEvent(const std::string& placement) {
    Placement("ads_mrec_tried", placement);
}
void ByteBrewAnalyticsManager::LogMRecSuccessEvent(const std::string& placement) {
    Placement("ads_mrec_success", placement);
}
void ByteBrewAnalyticsManager::LogMRecFailedEvent(const std::string& placement) {
    Placement("ads_mrec_failed", placement);
}
void ByteBrewAnalyticsManager::LogMRecShownEvent(const std::string& placement) {
    Placement("ads_mrec_shown", placement);
}
void ByteBrewAnalyticsManager::LogMRecHideEvent(const std::string& placement) {
    Placement("ui_mrec_hide", placement);
}

void ByteBrewAnalyticsManager::LogBannerTriedEvent(const std::string& placement) {
    Placement("ads_banner_tried", placement);
}
void ByteBrewAnalyticsManager::LogBannerSuccessEvent(const std::string& placement) {
    Placement("ads_banner_success", placement);
}
void ByteBrewAnalyticsManager::LogBannerFailedEvent(const std::string& placement) {
    Placement("ads_banner_failed", placement);
}
void ByteBrewAnalyticsManager::LogBannerShownEvent(const std::string& placement) {
    Placement("ads_banner_shown", placement);
}
void ByteBrewAnalyticsManager::LogBannerHideEvent(const std::string& placement) {
    Placement("ui_banner_hide", placement);
}
