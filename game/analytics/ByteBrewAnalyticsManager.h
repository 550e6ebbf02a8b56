#pragma once

#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/weapons_props/WeaponType.h"

/// The ByteBrew back end: one static operation per event, each sending the ByteBrew part of its
/// row in the event table (`game/analytics/AnalyticsEvents.h`). Level operations take the level
/// number, skin operations the character name, advert operations a placement (or, for banners and
/// MRECs, the network name as the placement).
class ByteBrewAnalyticsManager : public engine::Component {
    COMPONENT(ByteBrewAnalyticsManager)
public:
    /// Starts the ByteBrew service.
    static void Initialize();
    /// "launch_first_time", once per installation (guarded by "FirstSessionKeyByteBrew").
    static void LogFirstLaunchEvent();
    /// "user_props" with the four values, then the same four as user attributes.
    static void SetUserPropertiesEvent(int installYear, int installDay, const std::string& value,
                                       int level);
    /// A custom event named `value`.
    static void LogSessionEnd(const std::string& value);
    /// A custom event named `value`.
    static void LogSessionStartEvent(const std::string& value);

    static void LogLevelStartEvent(int level);
    static void LogLevelCompletedEvent(int level);
    static void LogBossLevelStartedEvent(int level);
    static void LogBossLevelCompletedEvent(int level);
    static void LogBossLevelRestartEvent(int level);
    static void LogBossLevelSkippedEvent(int level);
    static void LogLevelRestartEvent(int level);
    static void LogSkinShopTappedEvent(int level);
    static void LogRagdollSpawnedEvent(int level);
    static void LogWeaponsSpawnedEvent(int level, WeaponType weapon);
    static void LogSkinUnlockedEvent(const std::string& name);
    static void LogSkinUnlockedWinEvent(const std::string& name);

    static void LogInterstitialTriedEvent();
    static void LogInterstitiaSuccessEvent();
    static void LogInterstitialFailedEvent();
    static void LogInterstitialShownEvent(const std::string& placement);
    static void LogInterstitialDisplayFailedEvent();

    static void LogRewardedVideoTriedEvent();
    /// The reward was earned.
    static void LogRewardedVideoEvent(const std::string& placement);
    static void LogRewardedVideoSuccessEvent();
    static void LogRewardedVideoFailedEvent();
    static void LogRewardedVideoDisplayFailedEvent();

    static void LogMRecTriedEvent(const std::string& placement);
    static void LogMRecSuccessEvent(const std::string& placement);
    static void LogMRecFailedEvent(const std::string& placement);
    static void LogMRecShownEvent(const std::string& placement);
    static void LogMRecHideEvent(const std::string& placement);

    static void LogBannerTriedEvent(const std::string& placement);
    static void LogBannerSuccessEvent(const std::string& placement);
    static void LogBannerFailedEvent(const std::string& placement);
    static void LogBannerShownEvent(const std::string& placement);
    static void LogBannerHideEvent(const std::string& placement);

private:
    /// A custom event named `value`.
    static void LogFirstLaunchEvent(const std::string& value);
};
