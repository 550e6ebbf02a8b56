#pragma once

#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/ads/AdNetwork.h"
#include "services/analytics/GameAnalyticsService.h"

/// The GameAnalytics back end: one static operation per event, each sending the GameAnalytics
/// part of its row in the event table (`game/analytics/AnalyticsEvents.h`), plus the two ad-event
/// helpers and the start-up. On iPhone the service starts only when the tracking-authorisation
/// answer arrives (this component asks when it starts); elsewhere `Initialize` starts it.
class GAManager : public engine::Component {
    COMPONENT(GAManager)
public:
    /// Whether the game runs on an iPhone; the desktop and headless builds never do (tests set it).
    static inline bool runningOnIPhone = false;

    /// Starts GameAnalytics and its MAX impression-revenue subscription (not on iPhone).
    static void Initialize();
    /// On iPhone, asks for tracking authorisation with this component as the listener.
    void Start() override;

    // The four answers of the tracking-authorisation request; each starts the service.
    void GameAnalyticsATTListenerNotDetermined();
    void GameAnalyticsATTListenerRestricted();
    void GameAnalyticsATTListenerDenied();
    void GameAnalyticsATTListenerAuthorized();

    /// "first_session", once per installation (guarded by "GaFirstSessionKey").
    static void LogFirstSessionEvent();
    static void LogSessionStartEvent();
    static void LogSessionEndEvent();

    static void LogLevelStartEvent(int level);
    static void LogLevelCompletedEvent(int level);
    static void LogBossLevelStartEvent(int level);
    static void LogBossLevelCompletedEvent(int level);
    static void LogBossLevelRestartEvent(int level);
    static void LogBossLevelSkipEvent(int level);
    static void LogLevelRestartEvent(int level);
    static void LogSkinShopOpen(int level);
    static void LogRagdollSpawnedEvent(int level);
    /// `weapon` is the weapon's enumerator name.
    static void LogWeaponSpawnedUnlock(int level, const std::string& weapon);
    static void LogSkinUnlock(const std::string& name);
    static void LogSkinUnlockedWinEvent(const std::string& name);

    // Advert operations take the network's enumerator name as text, or the network itself.

    static void LogInterstitialTriedEvent(const std::string& network);
    static void LogInterstitialSuccessEvent(const std::string& network);
    static void LogInterstitialFailedEvent(const std::string& network);
    /// The design event, then the interstitial "show" ad event.
    static void LogInterstitialShownEvent(const std::string& placement, const std::string& network);
    static void LogInterstitialDisplayFailedEvent(const std::string& network);

    static void LogRewardedVideoTriedEvent(const std::string& network);
    /// The design event, then the rewarded "show" ad event.
    static void LogRewardedVideoEvent(const std::string& placement, const std::string& network);
    static void LogRewardedVideoSuccessEvent(const std::string& network);
    static void LogRewardedVideoFailedEvent(const std::string& network);
    static void LogRewardedVideoDisplayFailedEvent(const std::string& network);

    static void LogMRecTriedEvent(const std::string& network);
    static void LogMrecLoadSuccessEvent(AdNetwork network);
    static void LogMrecLoadFailedEvent(AdNetwork network);
    static void LogMRecShownEvent(const std::string& placement, AdNetwork network);
    static void LogMRecHideEvent(const std::string& placement);
    static void LogMrecFailedToDisplayEvent(AdNetwork network);

    static void LogBannerTriedEvent(const std::string& network);
    static void LogBannerLoadSuccessEvent(AdNetwork network);
    static void LogBannerLoadFailedEvent(AdNetwork network);
    static void LogBannerShownEvent(AdNetwork network);
    static void LogBannerHideEvent(AdNetwork network);
    static void LogBannerFailedToDisplayEvent(AdNetwork network);

    /// A rewarded-video ad event; the service name is always "MAX".
    static void LogGARewardedVideoEvent(services::GAAdAction adAction,
                                        const std::string& placement);
    /// An interstitial ad event; the service name is always "MAX".
    static void LogGAInterstitialVideoEvent(services::GAAdAction adAction,
                                            const std::string& placement);

private:
    static void StartService();
};
