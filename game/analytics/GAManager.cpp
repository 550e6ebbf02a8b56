/*
 * Starts the GameAnalytics service at the right moment for the platform and offers the
 * GameAnalytics half of the event table as separate operations. Off the iPhone, `Initialize`
 * starts the service at once; on the iPhone it does nothing, and `Start` asks for tracking
 * permission first and starts the service when the answer arrives. Most log operations pack their
 * arguments and go through `SendGameAnalytics` to the table code. The two advert operations at the
 * end call the service directly. As these operations do not pass through `AnalyticsManager`, their
 * calls are not recorded there.
 */
#include "game/analytics/GAManager.h"

#include "engine/core/Object.h"
#include "game/analytics/AnalyticsEvents.h"

REGISTER_COMPONENT(GAManager);

using services::GameAnalyticsService;

namespace {

using GAE = AnalyticsEvent;

// Common exit for the table-driven operations; an event without arguments uses the default.
void SendGameAnalytics(AnalyticsEvent event,
                       const analytics::EventArgs& args = analytics::EventArgs()) {
    analytics::SendToGameAnalytics(event, args);
}

// Must convert as `AnalyticsManager` does for networks, so that a direct call and a fan-out report
// the same text for one network.
std::string NetworkName(AdNetwork network) {
    return std::string(engine::EnumName(network));
}

}  // namespace

// The single place that starts the service, shared by both platform paths. Impressions are
// subscribed to only after the service has been initialized.
void GAManager::StartService() {
    GameAnalyticsService::Initialize();
    GameAnalyticsService::SubscribeMaxImpressions();
}

// Called from `AnalyticsManager::Awake`. On the iPhone it leaves the start to `Start`, because the
// service must wait for the answer to the tracking request.
void GAManager::Initialize() {
    if (runningOnIPhone) return;
    StartService();
}

void GAManager::Start() {
    // The opposite test to the one in `Initialize`, so on a given platform only one of the two
    // paths starts the service. The iPhone path needs a `GAManager` component in the scene, since
    // `Initialize` is static but this runs on an instance.
    if (!runningOnIPhone) return;
    // The answer may arrive after this component is gone, so the callback captures a reference it
    // can test instead of a bare `this`.
    engine::Ref<GAManager> self(this);
    GameAnalyticsService::RequestTrackingAuthorization([self](services::GATrackingAnswer answer) {
        GAManager* listener = self.Get();
        // With the component gone there is no listener to tell, but the service still has to
        // start, so the static function is called directly.
        if (!listener) return StartService();
        // There is no default case: a new answer value needs its own case here, or it would start
        // nothing.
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

// The four listeners do the same thing: the answer decides only which one runs, and analytics
// starts even when tracking is denied or restricted.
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

// Once per installation: the row's key "GaFirstSessionKey" is stored before the event goes.
void GAManager::LogFirstSessionEvent() {
    SendGameAnalytics(GAE::LogFirstLaunchEvent);
}
void GAManager::LogSessionStartEvent() {
    SendGameAnalytics(GAE::LogSessionStartEvent);
}
void GAManager::LogSessionEndEvent() {
    SendGameAnalytics(GAE::LogSessionEndEvent);
}
void GAManager::LogLevelStartEvent(int level) {
    SendGameAnalytics(GAE::LogLevelStartEvent, analytics::EventArgs().Level(level));
}
void GAManager::LogLevelCompletedEvent(int level) {
    SendGameAnalytics(GAE::LogLevelCompletedEvent, analytics::EventArgs().Level(level));
}
void GAManager::LogBossLevelStartEvent(int level) {
    SendGameAnalytics(GAE::LogBossLevelStartEvent, analytics::EventArgs().Level(level));
}
void GAManager::LogBossLevelCompletedEvent(int level) {
    SendGameAnalytics(GAE::LogBossLevelCompletedEvent, analytics::EventArgs().Level(level));
}
void GAManager::LogBossLevelRestartEvent(int level) {
    SendGameAnalytics(GAE::LogBossLevelRestartEvent, analytics::EventArgs().Level(level));
}
void GAManager::LogBossLevelSkipEvent(int level) {
    SendGameAnalytics(GAE::LogBossLevelSkipEvent, analytics::EventArgs().Level(level));
}
void GAManager::LogLevelRestartEvent(int level) {
    SendGameAnalytics(GAE::LogLevelRestartEvent, analytics::EventArgs().Level(level));
}
void GAManager::LogSkinShopOpen(int level) {
    SendGameAnalytics(GAE::LogSkinShopOpen, analytics::EventArgs().Level(level));
}
void GAManager::LogRagdollSpawnedEvent(int level) {
    SendGameAnalytics(GAE::LogRagdollSpawnedEvent, analytics::EventArgs().Level(level));
}
// Takes the weapon as text, where the ByteBrew counterpart takes the enumerator. Callers should
// convert it with `engine::EnumText` to match the fan-out.
void GAManager::LogWeaponSpawnedUnlock(int level, const std::string& weapon) {
    SendGameAnalytics(GAE::LogWeaponsSpawnedEvent,
                      analytics::EventArgs().Level(level).Weapon(weapon));
}
void GAManager::LogSkinUnlock(const std::string& name) {
    SendGameAnalytics(GAE::LogSkinUnlock, analytics::EventArgs().Skin(name));
}
void GAManager::LogSkinUnlockedWinEvent(const std::string& name) {
    SendGameAnalytics(GAE::LogSkinUnlockLevelComplete, analytics::EventArgs().Skin(name));
}
// Interstitial and rewarded operations take the network as ready text and pass it on unchanged, so
// the caller is responsible for using the enumerator's name.
void GAManager::LogInterstitialTriedEvent(const std::string& network) {
    SendGameAnalytics(GAE::LogInterstitialTriedEvent, analytics::EventArgs().Network(network));
}
void GAManager::LogInterstitialSuccessEvent(const std::string& network) {
    SendGameAnalytics(GAE::LogInterstitialSuccessEvent, analytics::EventArgs().Network(network));
}
void GAManager::LogInterstitialFailedEvent(const std::string& network) {
    SendGameAnalytics(GAE::LogInterstitialFailedEvent, analytics::EventArgs().Network(network));
}
void GAManager::LogInterstitialShownEvent(const std::string& placement,
                                          const std::string& network) {
    SendGameAnalytics(GAE::LogInterstitialShownEvent,
                      analytics::EventArgs().Placement(placement).Network(network));
}
void GAManager::LogInterstitialDisplayFailedEvent(const std::string& network) {
    SendGameAnalytics(GAE::LogInterVideoDisplayFailedEvent,
                      analytics::EventArgs().Network(network));
}
void GAManager::LogRewardedVideoTriedEvent(const std::string& network) {
    SendGameAnalytics(GAE::LogRewardedVideoTriedEvent, analytics::EventArgs().Network(network));
}
// Sends the shown event, the one for an earned reward; a loaded advert goes through
// `LogRewardedVideoSuccessEvent`.
void GAManager::LogRewardedVideoEvent(const std::string& placement, const std::string& network) {
    SendGameAnalytics(GAE::LogRewardedVideoShownEvent,
                      analytics::EventArgs().Placement(placement).Network(network));
}
void GAManager::LogRewardedVideoSuccessEvent(const std::string& network) {
    SendGameAnalytics(GAE::LogRewardedVideoSuccessEvent, analytics::EventArgs().Network(network));
}
void GAManager::LogRewardedVideoFailedEvent(const std::string& network) {
    SendGameAnalytics(GAE::LogRewardedVideoFailedEvent, analytics::EventArgs().Network(network));
}
void GAManager::LogRewardedVideoDisplayFailedEvent(const std::string& network) {
    SendGameAnalytics(GAE::LogRewardedVideoDisplayFailedEvent,
                      analytics::EventArgs().Network(network));
}
void GAManager::LogMRecTriedEvent(const std::string& network) {
    SendGameAnalytics(GAE::LogMrecTriedEvent, analytics::EventArgs().Network(network));
}
// From here the medium rectangle operations that report a network take the enumerator and convert
// it with `NetworkName`, while the tried operation above takes text.
void GAManager::LogMrecLoadSuccessEvent(AdNetwork network) {
    SendGameAnalytics(GAE::LogMrecLoadSuccessEvent,
                      analytics::EventArgs().Network(NetworkName(network)));
}
void GAManager::LogMrecLoadFailedEvent(AdNetwork network) {
    SendGameAnalytics(GAE::LogMrecLoadFailedEvent,
                      analytics::EventArgs().Network(NetworkName(network)));
}
void GAManager::LogMRecShownEvent(const std::string& placement, AdNetwork network) {
    SendGameAnalytics(GAE::LogMRecShownEvent,
                      analytics::EventArgs().Placement(placement).Network(NetworkName(network)));
}
// Reports the placement only, as the fan-out does for this event.
void GAManager::LogMRecHideEvent(const std::string& placement) {
    SendGameAnalytics(GAE::LogMRecHideEvent, analytics::EventArgs().Placement(placement));
}
void GAManager::LogMrecFailedToDisplayEvent(AdNetwork network) {
    SendGameAnalytics(GAE::LogMrecFailedToDisplayEvent,
                      analytics::EventArgs().Network(NetworkName(network)));
}
// Takes text like `LogMRecTriedEvent`; the other banner operations take the enumerator.
void GAManager::LogBannerTriedEvent(const std::string& network) {
    SendGameAnalytics(GAE::LogBannerTriedEvent, analytics::EventArgs().Network(network));
}
void GAManager::LogBannerLoadSuccessEvent(AdNetwork network) {
    SendGameAnalytics(GAE::LogBannerLoadSuccessEvent,
                      analytics::EventArgs().Network(NetworkName(network)));
}
void GAManager::LogBannerLoadFailedEvent(AdNetwork network) {
    SendGameAnalytics(GAE::LogBannerLoadFailedEvent,
                      analytics::EventArgs().Network(NetworkName(network)));
}
void GAManager::LogBannerShownEvent(AdNetwork network) {
    SendGameAnalytics(GAE::LogBannerShownEvent,
                      analytics::EventArgs().Network(NetworkName(network)));
}
void GAManager::LogBannerHideEvent(AdNetwork network) {
    SendGameAnalytics(GAE::LogBannerHideEvent,
                      analytics::EventArgs().Network(NetworkName(network)));
}
void GAManager::LogBannerFailedToDisplayEvent(AdNetwork network) {
    SendGameAnalytics(GAE::LogBannerFailedToDisplayEvent,
                      analytics::EventArgs().Network(NetworkName(network)));
}

// Sends a GameAnalytics advert event straight to the service, without a table row. The advert type
// and the "MAX" text are fixed here, so the caller chooses only the action and the placement.
void GAManager::LogGARewardedVideoEvent(services::GAAdAction adAction,
                                        const std::string& placement) {
    GameAnalyticsService::NewAdEvent(adAction, services::GAAdType::RewardedVideo, "MAX", placement);
}
// Differs from the rewarded version only in the advert type; keep the "MAX" text equal in both so
// that the two kinds are reported under one name.
void GAManager::LogGAInterstitialVideoEvent(services::GAAdAction adAction,
                                            const std::string& placement) {
    GameAnalyticsService::NewAdEvent(adAction, services::GAAdType::Interstitial, "MAX", placement);
}
