#include "game/analytics/AnalyticsManager.h"

#include <deque>
#include <initializer_list>
#include <string_view>

#include "game/ads/RevenueEventsManager.h"
#include "game/analytics/ByteBrewAnalyticsManager.h"
#include "services/analytics/ByteBrewService.h"
#include "game/analytics/GAManager.h"
#include "game/core/GlobalPrefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/startup/RemoteConfig.h"

REGISTER_COMPONENT(AnalyticsManager);

using BB = ByteBrewAnalyticsManager;
using GA = GAManager;
using Kestrelan::Tools::GlobalPrefs;

namespace {

engine::Ref<AnalyticsManager>& Live() {
    static engine::Ref<AnalyticsManager> live;
    return live;
}

std::deque<AnalyticsManager::RecordedCall>& Calls() {
    static std::deque<AnalyticsManager::RecordedCall> calls;
    return calls;
}

void Record(std::string_view operation, std::initializer_list<std::string> values = {}) {
    auto& calls = Calls();
    if (calls.size() >= AnalyticsManager::kRecordedCalls) calls.pop_front();
    calls.push_back({std::string(operation), std::vector<std::string>(values)});
}

std::string Text(AdNetwork network) {
    return std::string(ToString(network));
}

std::string Text(WeaponType weapon) {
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

AnalyticsManager* AnalyticsManager::Instance() {
    AnalyticsManager* live = Live().Get();
    return live && !live->IsDestroying() ? live : nullptr;
}

void AnalyticsManager::Awake() {
    if (AnalyticsManager* current = Instance(); current && current != this) {
        engine::Destroy(Owner());
        return;
    }
    Live() = this;
    engine::DontDestroyOnLoad(Owner());
    BB::Initialize();
    GA::Initialize();
    RevenueEventsManager::Initialize();
}

void AnalyticsManager::OnDestroy() {
    if (Live().Get() == this) Live() = nullptr;
}

std::vector<AnalyticsManager::RecordedCall> AnalyticsManager::Recorded() {
    return {Calls().begin(), Calls().end()};
}

void AnalyticsManager::ClearRecorded() {
    Calls().clear();
}

void AnalyticsManager::LogFirstLaunchEvent() {
    Record(__func__);
    BB::LogFirstLaunchEvent();
    GA::LogFirstSessionEvent();
}
void AnalyticsManager::LogSessionStartEvent() {
    Record(__func__);
    services::ByteBrewService::NewCustomEvent("session_start");
    GA::LogSessionStartEvent();
}
void AnalyticsManager::LogSessionEndEvent() {
    Record(__func__);
    GA::LogSessionEndEvent();
    services::ByteBrewService::NewCustomEvent("session_end");
}
void AnalyticsManager::SetUserPropertiesEvent(int lvl) {
    Record(__func__, {std::to_string(lvl)});
    BB::SetUserPropertiesEvent(GlobalPrefs::InstallYear(), GlobalPrefs::InstallDay(),
                               RemoteConfig::ab_test_group, lvl);
}

void AnalyticsManager::LogLevelStartEvent(int level) {
    Record(__func__, {std::to_string(level)});
    GA::LogLevelStartEvent(level);
    BB::LogLevelStartEvent(level);
}
void AnalyticsManager::LogLevelCompletedEvent(int level) {
    Record(__func__, {std::to_string(level)});
    BB::LogLevelCompletedEvent(level);
    GA::LogLevelCompletedEvent(level);
}
void AnalyticsManager::LogBossLevelStartEvent(int level) {
    Record(__func__, {std::to_string(level)});
    BB::LogBossLevelStartedEvent(level);
    GA::LogBossLevelStartEvent(level);
}
void AnalyticsManager::LogBossLevelCompletedEvent(int level) {
    Record(__func__, {std::to_string(level)});
    BB::LogBossLevelCompletedEvent(level);
    GA::LogBossLevelCompletedEvent(level);
}
void AnalyticsManager::LogBossLevelRestartEvent(int level) {
    Record(__func__, {std::to_string(level)});
    BB::LogBossLevelRestartEvent(level);
    GA::LogBossLevelRestartEvent(level);
}
void AnalyticsManager::LogBossLevelSkipEvent(int level) {
    Record(__func__, {std::to_string(level)});
    BB::LogBossLevelSkippedEvent(level);
    GA::LogBossLevelSkipEvent(level);
}
void AnalyticsManager::LogLevelRestartEvent(int level) {
    Record(__func__, {std::to_string(level)});
    BB::LogLevelRestartEvent(level);
    GA::LogLevelRestartEvent(level);
}
void AnalyticsManager::LogSkinShopOpen(int level) {
    Record(__func__, {std::to_string(level)});
    BB::LogSkinShopTappedEvent(level);
    GA::LogSkinShopOpen(level);
}
void AnalyticsManager::LogRagdollSpawnedEvent(int level) {
    Record(__func__, {std::to_string(level)});
    BB::LogRagdollSpawnedEvent(level);
    GA::LogRagdollSpawnedEvent(level);
}
void AnalyticsManager::LogWeaponsSpawnedEvent(int level, WeaponType weapon) {
    Record(__func__, {std::to_string(level), Text(weapon)});
    GA::LogWeaponSpawnedUnlock(level, Text(weapon));
    BB::LogWeaponsSpawnedEvent(level, weapon);
}
void AnalyticsManager::LogSkinUnlock(const std::string& name) {
    Record(__func__, {name});
    BB::LogSkinUnlockedEvent(name);
    GA::LogSkinUnlock(name);
}
void AnalyticsManager::LogSkinUnlockLevelComplete(const std::string& name) {
    Record(__func__, {name});
    BB::LogSkinUnlockedWinEvent(name);
    GA::LogSkinUnlockedWinEvent(name);
}

void AnalyticsManager::LogInterstitialTriedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    BB::LogInterstitialTriedEvent();
    GA::LogInterstitialTriedEvent(Text(adNetwork));
}
void AnalyticsManager::LogInterstitialSuccessEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    BB::LogInterstitiaSuccessEvent();
    GA::LogInterstitialSuccessEvent(Text(adNetwork));
}
void AnalyticsManager::LogInterstitialFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    BB::LogInterstitialFailedEvent();
    GA::LogInterstitialFailedEvent(Text(adNetwork));
}
void AnalyticsManager::LogInterstitialShownEvent(const std::string& placement,
                                                 AdNetwork adNetwork) {
    Record(__func__, {placement, Text(adNetwork)});
    BB::LogInterstitialShownEvent(placement);
    GA::LogInterstitialShownEvent(placement, Text(adNetwork));
}
void AnalyticsManager::LogInterVideoDisplayFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    BB::LogInterstitialDisplayFailedEvent();
    GA::LogInterstitialDisplayFailedEvent(Text(adNetwork));
}

void AnalyticsManager::LogRewardedVideoTriedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    BB::LogRewardedVideoTriedEvent();
    GA::LogRewardedVideoTriedEvent(Text(adNetwork));
}
void AnalyticsManager::LogRewardedVideoSuccessEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    BB::LogRewardedVideoSuccessEvent();
    GA::LogRewardedVideoSuccessEvent(Text(adNetwork));
}
void AnalyticsManager::LogRewardedVideoFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    BB::LogRewardedVideoFailedEvent();
    GA::LogRewardedVideoFailedEvent(Text(adNetwork));
}
void AnalyticsManager::LogRewardedVideoShownEvent(const std::string& placement,
                                                  AdNetwork adNetwork) {
    Record(__func__, {placement, Text(adNetwork)});
    BB::LogRewardedVideoEvent(placement);
    GA::LogRewardedVideoEvent(placement, Text(adNetwork));
}
void AnalyticsManager::LogRewardedVideoDisplayFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    BB::LogRewardedVideoDisplayFailedEvent();
    GA::LogRewardedVideoDisplayFailedEvent(Text(adNetwork));
}

void AnalyticsManager::LogMrecTriedEvent(AdNetwork ad) {
    Record(__func__, {Text(ad)});
    GA::LogMRecTriedEvent(Text(ad));
    BB::LogMRecTriedEvent(Text(ad));
}
void AnalyticsManager::LogMrecLoadSuccessEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    GA::LogMrecLoadSuccessEvent(adNetwork);
    BB::LogMRecSuccessEvent(Text(adNetwork));
}
void AnalyticsManager::LogMrecLoadFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    GA::LogMrecLoadFailedEvent(adNetwork);
    BB::LogMRecFailedEvent(Text(adNetwork));
}
void AnalyticsManager::LogMRecShownEvent(const std::string& placement, AdNetwork adNetwork) {
    Record(__func__, {placement, Text(adNetwork)});
    BB::LogMRecShownEvent(placement);
    GA::LogMRecShownEvent(placement, adNetwork);
}
void AnalyticsManager::LogMRecHideEvent(const std::string& placement) {
    Record(__func__, {placement});
    BB::LogMRecHideEvent(placement);
    GA::LogMRecHideEvent(placement);
}
void AnalyticsManager::LogMrecFailedToDisplayEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    GA::LogMrecFailedToDisplayEvent(adNetwork);
}

void AnalyticsManager::LogBannerTriedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    GA::LogBannerTriedEvent(Text(adNetwork));
    BB::LogBannerTriedEvent(Text(adNetwork));
}
void AnalyticsManager::LogBannerLoadSuccessEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    GA::LogBannerLoadSuccessEvent(adNetwork);
    BB::LogBannerSuccessEvent(Text(adNetwork));
}
void AnalyticsManager::LogBannerLoadFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    GA::LogBannerLoadFailedEvent(adNetwork);
    BB::LogBannerFailedEvent(Text(adNetwork));
}
void AnalyticsManager::LogBannerShownEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    GA::LogBannerShownEvent(adNetwork);
    BB::LogBannerShownEvent(Text(adNetwork));
}
void AnalyticsManager::LogBannerHideEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    GA::LogBannerHideEvent(adNetwork);
    BB::LogBannerHideEvent(Text(adNetwork));
}
void AnalyticsManager::LogBannerFailedToDisplayEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
    GA::LogBannerFailedToDisplayEvent(adNetwork);
}
