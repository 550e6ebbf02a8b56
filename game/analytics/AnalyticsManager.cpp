#include "analytics/AnalyticsManager.h"

#include <initializer_list>
#include <string_view>

#include "scene/Scene.h"
#include "scene/SceneObject.h"

REGISTER_COMPONENT(AnalyticsManager);

namespace {

std::vector<AnalyticsManager::RecordedCall>& Calls() {
    static std::vector<AnalyticsManager::RecordedCall> calls;
    return calls;
}

void Record(std::string_view operation, std::initializer_list<std::string> values = {}) {
    Calls().push_back({std::string(operation), std::vector<std::string>(values)});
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

void AnalyticsManager::Awake() {
    engine::DontDestroyOnLoad(Owner());
}

const std::vector<AnalyticsManager::RecordedCall>& AnalyticsManager::Recorded() {
    return Calls();
}

void AnalyticsManager::ClearRecorded() {
    Calls().clear();
}

void AnalyticsManager::LogFirstLaunchEvent() {
    Record(__func__);
}
void AnalyticsManager::LogSessionStartEvent() {
    Record(__func__);
}
void AnalyticsManager::LogSessionEndEvent() {
    Record(__func__);
}
void AnalyticsManager::SetUserPropertiesEvent(int lvl) {
    Record(__func__, {std::to_string(lvl)});
}

void AnalyticsManager::LogLevelStartEvent(int level) {
    Record(__func__, {std::to_string(level)});
}
void AnalyticsManager::LogLevelCompletedEvent(int level) {
    Record(__func__, {std::to_string(level)});
}
void AnalyticsManager::LogBossLevelStartEvent(int level) {
    Record(__func__, {std::to_string(level)});
}
void AnalyticsManager::LogBossLevelCompletedEvent(int level) {
    Record(__func__, {std::to_string(level)});
}
void AnalyticsManager::LogBossLevelRestartEvent(int level) {
    Record(__func__, {std::to_string(level)});
}
void AnalyticsManager::LogBossLevelSkipEvent(int level) {
    Record(__func__, {std::to_string(level)});
}
void AnalyticsManager::LogLevelRestartEvent(int level) {
    Record(__func__, {std::to_string(level)});
}
void AnalyticsManager::LogSkinShopOpen(int level) {
    Record(__func__, {std::to_string(level)});
}
void AnalyticsManager::LogRagdollSpawnedEvent(int level) {
    Record(__func__, {std::to_string(level)});
}
void AnalyticsManager::LogWeaponsSpawnedEvent(int level, WeaponType weapon) {
    Record(__func__, {std::to_string(level), Text(weapon)});
}
void AnalyticsManager::LogSkinUnlock(const std::string& name) {
    Record(__func__, {name});
}
void AnalyticsManager::LogSkinUnlockLevelComplete(const std::string& name) {
    Record(__func__, {name});
}

void AnalyticsManager::LogInterstitialTriedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogInterstitialSuccessEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogInterstitialFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogInterstitialShownEvent(const std::string& placement,
                                                 AdNetwork adNetwork) {
    Record(__func__, {placement, Text(adNetwork)});
}
void AnalyticsManager::LogInterVideoDisplayFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}

void AnalyticsManager::LogRewardedVideoTriedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogRewardedVideoSuccessEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogRewardedVideoFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogRewardedVideoShownEvent(const std::string& placement,
                                                  AdNetwork adNetwork) {
    Record(__func__, {placement, Text(adNetwork)});
}
void AnalyticsManager::LogRewardedVideoDisplayFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}

void AnalyticsManager::LogMrecTriedEvent(AdNetwork ad) {
    Record(__func__, {Text(ad)});
}
void AnalyticsManager::LogMrecLoadSuccessEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogMrecLoadFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogMRecShownEvent(const std::string& placement, AdNetwork adNetwork) {
    Record(__func__, {placement, Text(adNetwork)});
}
void AnalyticsManager::LogMRecHideEvent(const std::string& placement) {
    Record(__func__, {placement});
}
void AnalyticsManager::LogMrecFailedToDisplayEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}

void AnalyticsManager::LogBannerTriedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogBannerLoadSuccessEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogBannerLoadFailedEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogBannerShownEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogBannerHideEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
void AnalyticsManager::LogBannerFailedToDisplayEvent(AdNetwork adNetwork) {
    Record(__func__, {Text(adNetwork)});
}
