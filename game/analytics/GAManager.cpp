#include "game/analytics/GAManager.h"

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/store/Prefs.h"

REGISTER_COMPONENT(GAManager);

using services::GameAnalyticsService;

namespace {

constexpr std::string_view kGaFirstSessionKey = "GaFirstSessionKey";

void Design(const std::string& id) {
    GameAnalyticsService::NewDesignEvent(id);
}

std::string LevelId(const char* prefix, int level) {
    return fmt::format("{}:level_{}", prefix, level);
}

std::string Name(AdNetwork network) {
    return std::string(ToString(network));
}

}  // namespace

void GAManager::StartService() {
    GameAnalyticsService::Initialize();
    GameAnalyticsService::SubscribeMaxImpressions();
}

void GAManager::Initialize() {
    if (runningOnIPhone) return;
    StartService();
}

void GAManager::Start() {
    if (!runningOnIPhone) return;
    engine::Ref<GAManager> self(this);
    GameAnalyticsService::RequestTrackingAuthorization([self](services::GATrackingAnswer answer) {
        GAManager* listener = self.Get();
        if (!listener) return StartService();
        switch (answer) {
            case services::GATrackingAnswer::NotDetermined:
                listener->GameAnalyticsATTListenerNotDetermined();
                break;
            case services::GATrackingAnswer::Restricted:
                listener->GameAnalyticsATTListenerRestricted();
                break;
            case services::GATrackingAnswer::Denied:
                listener->GameAnalyticsATTListenerDenied();
                break;
            case services::GATrackingAnswer::Authorized:
                listener->GameAnalyticsATTListenerAuthorized();
                break;
        }
    });
}

void GAManager::GameAnalyticsATTListenerNotDetermined() {
    StartService();
}
void GAManager::GameAnalyticsATTListenerRestricted() {
    StartService();
}
void GAManager::GameAnalyticsATTListenerDenied() {
    StartService();
}
void GAManager::GameAnalyticsATTListenerAuthorized() {
    StartService();
}

void GAManager::LogFirstSessionEvent() {
    if (engine::Prefs::HasKey(kGaFirstSessionKey)) return;
    engine::Prefs::SetString(kGaFirstSessionKey, "true");
    Design("first_session");
}
void GAManager::LogSessionStartEvent() {
    Design("session_start");
}
void GAManager::LogSessionEndEvent() {
    Design("session_end");
}

void GAManager::LogLevelStartEvent(int level) {
    GameAnalyticsService::NewProgressionEvent(services::GAProgressionStatus::Start,
                                              {"Levels", "level_"}, level);
    Design(LevelId("level_started", level));
}
void GAManager::LogLevelCompletedEvent(int level) {
    Design(LevelId("level_completed", level));
    GameAnalyticsService::NewProgressionEvent(services::GAProgressionStatus::Complete,
                                              {fmt::format("level_{}", level)});
}
void GAManager::LogBossLevelStartEvent(int level) {
    Design(LevelId("level_started_boss", level));
}
void GAManager::LogBossLevelCompletedEvent(int level) {
    Design(LevelId("level_completed_boss", level));
}
void GAManager::LogBossLevelRestartEvent(int level) {
    Design(LevelId("level_restarted_boss", level));
}
void GAManager::LogBossLevelSkipEvent(int level) {
    Design(LevelId("level_skiped_boss", level));
}
void GAManager::LogLevelRestartEvent(int level) {
    Design(LevelId("level_restarted", level));
}
void GAManager::LogSkinShopOpen(int level) {
    Design(LevelId("skin_shop_open", level));
}
void GAManager::LogRagdollSpawnedEvent(int level) {
    Design(LevelId("ragdolls_spawned", level));
}
void GAManager::LogWeaponSpawnedUnlock(int level, const std::string& weapon) {
    Design(fmt::format("weapons_spawned:level_{}:weapon_{}", level, weapon));
}
void GAManager::LogSkinUnlock(const std::string& name) {
    Design("skin_unlocked:skin_" + name);
}
void GAManager::LogSkinUnlockedWinEvent(const std::string& name) {
    Design("skin_unlocked_level_complete:skin_" + name);
}

void GAManager::LogInterstitialTriedEvent(const std::string& network) {
    Design("ads_inter_tried:" + network);
}
void GAManager::LogInterstitialSuccessEvent(const std::string& network) {
    Design("ads_inter_success:" + network);
}
void GAManager::LogInterstitialFailedEvent(const std::string& network) {
    Design("ads_inter_failed:" + network);
}
void GAManager::LogInterstitialShownEvent(const std::string& placement,
                                          const std::string& network) {
    Design("ads_interstitial_shown:" + placement + ":" + network);
    LogGAInterstitialVideoEvent(services::GAAdAction::Show, placement);
}
void GAManager::LogInterstitialDisplayFailedEvent(const std::string& network) {
    Design("ads_inter_display_failed:" + network);
}

void GAManager::LogRewardedVideoTriedEvent(const std::string& network) {
    Design("ads_rewarded_tried:" + network);
}
void GAManager::LogRewardedVideoEvent(const std::string& placement, const std::string& network) {
    Design("ads_rewarded_shown:" + placement + ":" + network);
    LogGARewardedVideoEvent(services::GAAdAction::Show, placement);
}
void GAManager::LogRewardedVideoSuccessEvent(const std::string& network) {
    Design("ads_rewarded_success:" + network);
}
void GAManager::LogRewardedVideoFailedEvent(const std::string& network) {
    Design("ads_rewarded_failed:" + network);
}
void GAManager::LogRewardedVideoDisplayFailedEvent(const std::string& network) {
    Design("ads_rewarded_display_failed:" + network);
}

void GAManager::LogMRecTriedEvent(const std::string& network) {
    Design("ads_mrec_tried:" + network);
}
void GAManager::LogMrecLoadSuccessEvent(AdNetwork network) {
    Design(fmt::format("ads_mrec_success:{0}", Name(network)));
}
void GAManager::LogMrecLoadFailedEvent(AdNetwork network) {
    Design(fmt::format("ads_mrec_failed:{0}", Name(network)));
}
void GAManager::LogMRecShownEvent(const std::string& placement, AdNetwork network) {
    Design(fmt::format("ads_mrec_shown:{0}: {1}", placement, Name(network)));
}
void GAManager::LogMRecHideEvent(const std::string& placement) {
    Design("ui_mrec_hide:" + placement);
}
void GAManager::LogMrecFailedToDisplayEvent(AdNetwork network) {
    Design(fmt::format("ads_mrec_failed_to_display:{0}", Name(network)));
}

void GAManager::LogBannerTriedEvent(const std::string& network) {
    Design("ads_banner_tried:" + network);
}
void GAManager::LogBannerLoadSuccessEvent(AdNetwork network) {
    Design(fmt::format("ads_banner_success:{0}", Name(network)));
}
void GAManager::LogBannerLoadFailedEvent(AdNetwork network) {
    Design(fmt::format("ads_banner_failed:{0}", Name(network)));
}
void GAManager::LogBannerShownEvent(AdNetwork network) {
    Design(fmt::format("ads_banner_shown:{0}", Name(network)));
}
void GAManager::LogBannerHideEvent(AdNetwork network) {
    Design(fmt::format("ui_banner_hide:{0}", Name(network)));
}
void GAManager::LogBannerFailedToDisplayEvent(AdNetwork network) {
    Design(fmt::format("ads_banner_failed_to_display:{0}", Name(network)));
}

void GAManager::LogGARewardedVideoEvent(services::GAAdAction adAction,
                                        const std::string& placement) {
    GameAnalyticsService::NewAdEvent(adAction, services::GAAdType::RewardedVideo, "MAX", placement);
}
void GAManager::LogGAInterstitialVideoEvent(services::GAAdAction adAction,
                                            const std::string& placement) {
    GameAnalyticsService::NewAdEvent(adAction, services::GAAdType::Interstitial, "MAX", placement);
}
