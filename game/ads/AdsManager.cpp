/*
 * Decides when an advert may appear and which network serves it. Requests pass gates such as
 * connection, device memory, free memory, level and pacing, then try MAX first and AdMob second;
 * the regular banner comes from MAX alone. `Awake` settles on one instance that outlives scene
 * changes and fills empty network slots, and `Initialize` starts the networks once. An
 * interstitial holds shared state from show to close: `canShowInterstitial`, the caller's
 * continuation and a timeout routine. The close notice releases these and restarts the pacing
 * clock, while `canShowAppOpenAd` keeps app-open adverts away from other full-screen ones.
 */
#include "game/ads/AdsManager.h"

#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdmobAdNetwork.h"
#include "game/ads/EditorAdNetwork.h"
#include "game/ads/MainThreadHandOff.h"
#include "game/ads/MaxAdNetwork.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/ByteBrewAnalyticsManager.h"
#include "game/analytics/GAManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/ActionHelper.h"
#include "game/startup/RamInfo.h"
#include "game/startup/RemoteConfig.h"
#include "game/startup/Utility.h"
#include "services/ads/AdServices.h"

REGISTER_COMPONENT(AdsManager);

using Kestrelan::Tools::GlobalPrefs;

namespace {
std::string Bool(bool v) {
    return v ? "True" : "False";
}
}  // namespace

// The wall clock is read once, on the first call, and engine real time is added to it. Differences
// between two results therefore depend on engine time alone, and changing the device clock during
// a run does not shorten or lengthen the pacing.
std::chrono::system_clock::time_point AdsManager::LocalNow() {
    static const auto anchor = std::chrono::system_clock::now();
    return anchor + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::duration<double>(engine::Time::RealNow()));
}

// Returns the cached manager, or searches the scenes when there is none or it is being destroyed.
// The result is null without an engine or a manager, so callers must check it.
AdsManager* AdsManager::Instance() {
    if (AdsManager* live = m_Instance.Get(); live && !live->IsDestroying()) return live;
    if (!engine::Engine::Exists()) return nullptr;
    AdsManager* found = nullptr;
    engine::Engine::Current().Scenes().ForEach([&found](engine::Scene& scene) {
        if (!found) found = scene.FindObjectOfType<AdsManager>();
    });
    m_Instance = found;
    return found;
}

void AdsManager::Awake() {
    if (AdsManager* current = m_Instance.Get();
        current && current != this && !current->IsDestroying()) {
        // A second manager, such as one from a reloaded scene, removes its whole object and
        // returns before it creates networks of its own.
        engine::Destroy(Owner());
        return;
    }
    m_Instance = this;
    engine::DontDestroyOnLoad(Owner());
    // Slots the scene left empty get the adapters of the installed services, or the logging
    // networks where there are none; either way they live under this object.
    auto child = [this](const char* name) {
        return Owner()->GetScene()->CreateObject(name, &Owner()->GetTransform());
    };
    // Both services must be installed. With only one of them, each empty slot still gets the
    // logging network.
    const bool services = services::AdServices::Max() && services::AdServices::Admob();
    if (!adNetwork) {
        adNetwork =
            services ? static_cast<IAdNetwork*>(child("MaxAdNetwork")->AddComponent<MaxAdNetwork>())
                     : child("EditorAdNetwork")->AddComponent<EditorAdNetwork>();
    }
    if (!admobAdNetwork) {
        admobAdNetwork =
            services
                ? static_cast<IAdNetwork*>(child("AdmobAdNetwork")->AddComponent<AdmobAdNetwork>())
                : child("EditorAdNetwork")->AddComponent<EditorAdNetwork>();
    }
    // Simulated services draw their adverts over the game.
    if (services::AdServices::Simulation()) child("AdOverlay")->AddComponent<AdOverlay>();
    // Networks assigned by the scene may live elsewhere in it. Moving them under this object,
    // which is kept across scene loads, saves them from being unloaded with their scene.
    for (IAdNetwork* n : {Max(), Admob()})
        if (n && n->Owner()->GetTransform().Parent() != &Owner()->GetTransform())
            n->Owner()->GetTransform().SetParent(&Owner()->GetTransform());
}

void AdsManager::Start() {
    if (Online() && BigDevice()) Initialize();
}

// Subscribes to the services and to the AdMob adapter's close event. This must precede the
// networks' start, because OnSdkInitialized sets `isMaxInitialized`, without which
// ShowInterstitial and ShowRewardedAd pass MAX over.
void AdsManager::OnEnable() {
    alive_ = std::make_shared<bool>(true);
    auto post = ads_detail::HandOff(alive_);
    engine::Ref<AdsManager> self(this);
    // Wraps a handler so that its arguments are copied, the call is posted to the main thread, and
    // the manager is looked up again there. A notice for a manager that no longer exists is
    // dropped.
    auto on = [post, self](auto fn) {
        return [post, self, fn](const auto&... args) {
            post([self, fn, args...] {
                if (AdsManager* m = self.Get()) fn(*m, args...);
            });
        };
    };
    if (services::MaxService* max = services::AdServices::Max()) {
        services::MaxListener l;
        l.OnSdkInitialized = on([](AdsManager& m, bool ok) { m.OnMaxInitialized(ok); });
        l.OnRewardedHidden =
            on([](AdsManager& m, const std::string&) { m.OnFullScreenAdClosed(); });
        l.OnInterstitialHidden =
            on([](AdsManager& m, const std::string&) { m.OnFullScreenAdClosed(); });
        l.OnInterstitialDisplayFailed =
            on([](AdsManager& m, const std::string&) { m.OnMaxInterstitialDisplayFailed(); });
        l.OnBannerLoaded = on([](AdsManager& m, const std::string&) { m.OnMaxBannerLoaded(); });
        maxSubscription_ = max->Subscribe(std::move(l));
    }
    if (services::AdmobService* admob = services::AdServices::Admob())
        appStateSubscription_ = admob->SubscribeAppState(
            on([](AdsManager& m, bool foreground) { m.OnAppStateChanged(foreground); }));
    // Subscribed without the wrapper, as the AdMob adapter already fires this event on the main
    // thread.
    EventManager::OnAdmobAdClosed.Subscribe(this, &AdsManager::OnFullScreenAdClosed);
}

void AdsManager::OnDisable() {
    // Cleared before unsubscribing, so notices already posted are dropped too; unsubscribing only
    // stops new ones.
    if (alive_) *alive_ = false;
    if (services::MaxService* max = services::AdServices::Max(); max && maxSubscription_)
        max->Unsubscribe(maxSubscription_);
    if (services::AdmobService* admob = services::AdServices::Admob();
        admob && appStateSubscription_)
        admob->UnsubscribeAppState(appStateSubscription_);
    // Zero stands for "not subscribed", so a repeated OnDisable does not unsubscribe the same
    // identifiers again.
    maxSubscription_ = appStateSubscription_ = 0;
    EventManager::OnAdmobAdClosed.Unsubscribe(this, &AdsManager::OnFullScreenAdClosed);
}

void AdsManager::OnDestroy() {
    // A duplicate removed by Awake is not the registered instance; it must neither clear the
    // pointer to the real manager nor log the end of the session.
    if (m_Instance.Get() != this) return;
    m_Instance = nullptr;
    // The manager lives for the whole run: its end is the session's.
    if (initialized_) AnalyticsManager::LogSessionEndEvent();
}

bool AdsManager::Online() const {
    return Utility::IsInternetAvailable();
}

bool AdsManager::BigDevice() const {
    return RamInfo::RamInMB() > DEVICE_MEMORY_GATE;
}

bool AdsManager::EnoughFreeMemory() const {
    return RamInfo::GetAvailableRam() > static_cast<float>(AdShow_MemoryThershold);
}

void AdsManager::Initialize() {
    // The splash and the manager's own start may both call it; the networks start once.
    if (initialized_) return;
    initialized_ = true;
    // Free memory at this moment decides the mode for the whole run. At or below the threshold MAX
    // is not started, and AdMob runs alone with its consent flow.
    if (RamInfo::GetAvailableRam() > static_cast<float>(Init_MemoryThreshold)) {
        isMaxAvailable = true;
        if (IAdNetwork* max = Max()) {
            max->isAdmobOnly = false;
            max->Initialize();
        }
    }
    if (IAdNetwork* admob = Admob()) {
        // Must be set before Initialize, which reads it to choose between the consent flow and a
        // direct start.
        admob->isAdmobOnly = !isMaxAvailable;
        admob->Initialize();
    }
    // When MAX is in use, OnMaxInitialized starts this wait instead.
    if (!isMaxAvailable) StartBannerRefreshWait();
    // Pacing counts from start-up, so the first interstitial also waits the full delay.
    lastDisplayInterstitialTime = LocalNow();
    canShowAppOpenAd = true;
}

bool AdsManager::CanShowAdInThisLevel() const {
    // With `adStartLevel` at 3, a stored level of 2 gives 3 > 3 and no adverts, while a stored
    // level of 3 gives 4 > 3 and allows them.
    return GlobalPrefs::CurrentLevel() + 1 > RemoteConfig::adStartLevel;
}

bool AdsManager::CallInterstitial(AdsPlacement placement, std::function<void()> actionToCall,
                                  bool /*isQuickAd*/) {
    // Quick and normal requests take the same path.
    if (!Online() || !BigDevice() || !CanShowAdInThisLevel() || !EnoughFreeMemory()) return false;
    return TryInterstitial(placement, std::move(actionToCall));
}

// Returns true only when a show was requested. False has two meanings: refused by pacing or by an
// advert still open, where the action has not run, or nothing loaded, where it has already run.
bool AdsManager::TryInterstitial(AdsPlacement placement, std::function<void()> actionToCall) {
    if (!IsInterCanBeSeenAfterLastInter() || !canShowInterstitial) return false;
    AnalyticsManager::LogInterstitialTriedEvent(isMaxAvailable ? AdNetwork::MaxAndAdmob
                                                               : AdNetwork::AdmobOnly);
    if (!IsInterstitialAdLoaded() || !canShowInterstitial) {
        if (actionToCall) actionToCall();
        return false;
    }
    // The continuation is stored and the slot taken before the show, so that the close notice
    // finds both in place.
    actionToCallOnInterstitialClose = std::move(actionToCall);
    canShowInterstitial = false;
    ShowInterstitial(std::string(engine::EnumName(placement)));
    // Only one timeout may run: one left from an earlier advert would fire early and release this
    // advert's continuation.
    if (timeoutRoutine_) StopRoutine(timeoutRoutine_);
    timeoutRoutine_ = StartRoutine(InterstitialTimeout());
    return true;
}

void AdsManager::ShowInterstitial(const std::string& placement) {
    // Returning from an advert can bring the game to the foreground, which would otherwise raise
    // an app-open advert straight after it. OnFullScreenAdClosed lifts the block after a delay.
    canShowAppOpenAd = false;
    if (isMaxAvailable) {
        if (isMaxInitialized && Max() && Max()->IsInterstitialAdLoaded()) {
            AnalyticsManager::LogInterstitialSuccessEvent(AdNetwork::MaxAdNetwork);
            Max()->ShowInterstitial(placement);
            AnalyticsManager::LogInterstitialShownEvent(placement, AdNetwork::MaxAdNetwork);
            return;
        }
        AnalyticsManager::LogInterstitialFailedEvent(AdNetwork::MaxAdNetwork);
    }
    // The same AdMob advert is reported under two labels: as the fallback while MAX is in use, or
    // as the only network.
    const AdNetwork n = isMaxAvailable ? AdNetwork::AdmobAdNetwork : AdNetwork::AdmobOnly;
    if (Admob() && Admob()->IsInterstitialAdLoaded()) {
        AnalyticsManager::LogInterstitialSuccessEvent(n);
        Admob()->ShowInterstitial(placement);
        AnalyticsManager::LogInterstitialShownEvent(placement, n);
    } else {
        AnalyticsManager::LogInterstitialFailedEvent(n);
    }
}

engine::Routine AdsManager::InterstitialTimeout() {
    co_await engine::WaitRealSeconds{INTERSTITIAL_TIMEOUT};
    // Cleared first, so that nothing later tries to stop a routine that has already finished.
    // Taking the action out below means that a late close notice does not run it again.
    timeoutRoutine_ = {};
    // The caller moves on; the manager stays in "showing" until a close arrives.
    if (auto action = std::exchange(actionToCallOnInterstitialClose, nullptr)) action();
}

bool AdsManager::IsInterCanBeSeenAfterLastInter() {
    if (!Online() || !BigDevice() || !EnoughFreeMemory() || !CanShowAdInThisLevel()) return false;
    timePassedSinceLastInter =
        std::chrono::duration<double>(LocalNow() - lastDisplayInterstitialTime).count();
    // `lastDisplayInterstitialTime` is set when an advert closes, so time spent watching does not
    // count. With a delay of 30, a request after 29.9 s is refused and one after 30 s passes.
    return timePassedSinceLastInter >= RemoteConfig::interstitialAdDelay;
}

bool AdsManager::IsQuickInterCanBeSeenAfterLastInter() {
    // Unlike the normal check, this one skips the device and free memory gates, requires a loaded
    // advert and uses its own delay.
    if (!Online() || !CanShowAdInThisLevel() || !IsInterstitialAdLoaded()) return false;
    timePassedSinceLastInter =
        std::chrono::duration<double>(LocalNow() - lastDisplayInterstitialTime).count();
    return timePassedSinceLastInter >= RemoteConfig::interstitialQuickAdDelay;
}

bool AdsManager::IsInterstitialAdLoaded() const {
    // A loaded advert in either network is enough, matching the fallback in ShowInterstitial. MAX
    // counts only after its SDK has reported success.
    return (Admob() && Admob()->IsInterstitialAdLoaded()) ||
           (isMaxInitialized && Max() && Max()->IsInterstitialAdLoaded());
}

bool AdsManager::IsRewardedAdLoaded() const {
    return (Admob() && Admob()->IsRewardedAdLoaded()) ||
           (isMaxAvailable && isMaxInitialized && Max() && Max()->IsRewardedAdLoaded());
}

void AdsManager::ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) {
    // These gates return without calling `callback`; past them, the case where neither network has
    // an advert answers false.
    if (!Online() || !BigDevice() || !Utility::IsInternetReachable() || !EnoughFreeMemory()) return;
    AnalyticsManager::LogRewardedVideoTriedEvent(isMaxAvailable ? AdNetwork::MaxAndAdmob
                                                                : AdNetwork::AdmobOnly);
    if (isMaxAvailable && isMaxInitialized && Max() && Max()->IsRewardedAdLoaded()) {
        AnalyticsManager::LogRewardedVideoSuccessEvent(AdNetwork::MaxAdNetwork);
        engine::Log::Info(" >>> isMaxAvailable " + Max()->ToString());
        canShowAppOpenAd = false;
        engine::Ref<AdsManager> self(this);
        // The advert can outlast the manager, hence the Ref. Logging depends on the manager still
        // existing, but the caller's callback runs either way.
        Max()->ShowRewardedAd(placement, [self, placement, callback](bool success) {
            AdsManager* m = self.Get();
            if (success && m && m->isMaxAvailable)
                AnalyticsManager::LogRewardedVideoShownEvent(placement, AdNetwork::MaxAdNetwork);
            if (callback) callback(success);
        });
        return;
    }
    engine::Log::Info("IsMaxRewardedAdLoaded " + Bool(false));
    if (isMaxAvailable) AnalyticsManager::LogRewardedVideoFailedEvent(AdNetwork::MaxAdNetwork);
    const bool admobLoaded = Admob() && Admob()->IsRewardedAdLoaded();
    engine::Log::Info("IsAdmobRewardedAdLoaded " + Bool(admobLoaded));
    const AdNetwork n = isMaxAvailable ? AdNetwork::AdmobAdNetwork : AdNetwork::AdmobOnly;
    if (admobLoaded) {
        AnalyticsManager::LogRewardedVideoSuccessEvent(n);
        canShowAppOpenAd = false;
        Admob()->ShowRewardedAd(placement, [placement, callback, n](bool success) {
            if (success) AnalyticsManager::LogRewardedVideoShownEvent(placement, n);
            if (callback) callback(success);
        });
    } else {
        AnalyticsManager::LogRewardedVideoFailedEvent(n);
        // Neither network could serve the request, so the caller gets its answer now and is not
        // left waiting for a reward.
        if (callback) callback(false);
    }
}

void AdsManager::StartBannerRefreshWait() {
    // Start-up and each MAX initialization notice may call this; checking both handles keeps a
    // single wait and a single refresh timer.
    if (bannerWait_ || bannerRefresh_) return;
    bannerWait_ = StartRoutine(BannerRefreshWait());
}

engine::Routine AdsManager::BannerRefreshWait() {
    engine::WaitUntil ready{[this] {
        IAdNetwork* max = Max();
        // Waits until MAX has finished initializing and the active scene is no longer the one with
        // build index 0, so the banner does not appear over that first scene.
        return max && max->initComplete &&
               engine::Engine::Current().Scenes().Active().BuildIndex() > 0;
    }};
    co_await ready;
    // The handle is dropped before the timer is set. There is no suspension between the two lines,
    // so StartBannerRefreshWait cannot slip in a second wait.
    bannerWait_ = {};
    bannerRefresh_ = InvokeRepeating([this] { RefreshBannerAd(); }, 1, 10);
}

void AdsManager::RefreshBannerAd() {
    // A refresh would put the banner back beside the open MREC; HideMRec restores it instead.
    if (isMrecShowing) return;
    HideBanner();
    ShowBanner();
}

void AdsManager::HideBanner() {
    if (isMaxInitialized && Max()) Max()->HideBanner();
}

void AdsManager::ShowBanner() {
    if (!Online() || !BigDevice() || !EnoughFreeMemory()) return;
    if (isMaxAvailable) AnalyticsManager::LogBannerTriedEvent(AdNetwork::MaxAndAdmob);
    // There is no AdMob fallback here: without a loaded MAX banner nothing is shown, and a later
    // refresh tries again.
    if (isMaxInitialized && Max() && Max()->IsBannerAdLoaded()) {
        if (isMaxAvailable) AnalyticsManager::LogBannerLoadSuccessEvent(AdNetwork::MaxAdNetwork);
        Max()->ShowBanner();
    } else if (isMaxAvailable) {
        AnalyticsManager::LogBannerLoadFailedEvent(AdNetwork::MaxAdNetwork);
    }
}

void AdsManager::ShowMRec(const std::string& placement) {
    if (!Online() || !BigDevice()) return;
    // Set before either network is asked, so RefreshBannerAd leaves the banner alone until
    // HideMRec, even if neither has an MREC ready.
    isMrecShowing = true;
    mrecPlacement = placement;
    AnalyticsManager::LogMrecTriedEvent(isMaxAvailable ? AdNetwork::MaxAndAdmob
                                                       : AdNetwork::AdmobOnly);
    HideBanner();
    if (isMaxAvailable) {
        if (Max() && Max()->IsMrecAdLoaded()) {
            AnalyticsManager::LogMrecLoadSuccessEvent(AdNetwork::MaxAdNetwork);
            Max()->ShowMRec(placement);
            return;
        }
        AnalyticsManager::LogMrecLoadFailedEvent(AdNetwork::MaxAdNetwork);
    }
    const AdNetwork n = isMaxAvailable ? AdNetwork::AdmobAdNetwork : AdNetwork::AdmobOnly;
    if (Admob() && Admob()->IsMrecAdLoaded()) {
        AnalyticsManager::LogMrecLoadSuccessEvent(n);
        Admob()->ShowMRec(placement);
    } else {
        AnalyticsManager::LogMrecLoadFailedEvent(n);
    }
}

void AdsManager::HideMRec(const std::string& placement) {
    // Cleared before ShowBanner below, so the periodic refresh resumes as well.
    isMrecShowing = false;
    ByteBrewAnalyticsManager::LogMRecHideEvent(placement);
    GAManager::LogMRecHideEvent(placement);
    // Both networks are told to hide, because ShowMRec keeps no record of which one served the
    // advert.
    if (isMaxInitialized && Max()) Max()->HideMRec();
    if (Admob()) Admob()->HideMRec();
    ShowBanner();
}

void AdsManager::ShowAppOpenAd() {
    if (canShowAppOpenAd && Admob()) Admob()->ShowAppOpen();
}

void AdsManager::OnAppStateChanged(bool foreground) {
    // Only the change to the foreground counts. The remote switch, the connection and the device
    // gate are checked here, and `canShowAppOpenAd` in ShowAppOpenAd.
    if (RemoteConfig::enableAppOpen && Online() && foreground && BigDevice()) ShowAppOpenAd();
}

void AdsManager::OnInterstitialClosed() {
    if (timeoutRoutine_) StopRoutine(timeoutRoutine_);
    timeoutRoutine_ = {};
    // The slot and the clock are updated before the continuation runs, so an interstitial it asks
    // for is judged by the normal delay counted from this close.
    canShowInterstitial = true;
    lastDisplayInterstitialTime = LocalNow();
    // Taken out first: the continuation may ask for the next advert.
    auto action = std::exchange(actionToCallOnInterstitialClose, nullptr);
    if (action) action();
    // Comes after the continuation, so a time scale set there is replaced by 1.
    engine::Time::SetTimeScale(1);
}

// Serves rewarded closes as well as interstitial ones. A rewarded advert therefore also restarts
// the pacing: with a delay of 30, an interstitial has to wait 30 s after it.
void AdsManager::OnFullScreenAdClosed() {
    OnInterstitialClosed();
    StartRoutine(
        ActionHelper::StartAction([this] { canShowAppOpenAd = true; }, APP_OPEN_REENABLE_DELAY));
}

void AdsManager::OnMaxInterstitialDisplayFailed() {
    if (timeoutRoutine_) StopRoutine(timeoutRoutine_);
    timeoutRoutine_ = {};
    // The waiting caller continues at once instead of after INTERSTITIAL_TIMEOUT, and stopping the
    // routine above keeps the timeout from firing for this advert.
    if (auto action = std::exchange(actionToCallOnInterstitialClose, nullptr)) action();
}

void AdsManager::OnMaxInitialized(bool success) {
    isMaxInitialized = success;
    // Called on failure too; the wait itself holds until the MAX network reports `initComplete`.
    StartBannerRefreshWait();
}

void AdsManager::OnMaxBannerLoaded() {
    // The AdMob banner, which the test screen can bring up, is hidden first so that two banners do
    // not overlap.
    if (Admob()) Admob()->HideBanner();
    if (Max()) Max()->ShowBanner();
}

void AdsManager::SetRamThreshold(int32_t threshold) {
    AdShow_MemoryThershold = threshold;
}

// The test operations from here on skip the gates, the pacing check and the manager's analytics.
// Events sent by the adapters themselves, such as the AdMob banner's shown event, still go out,
// and closing a full-screen test advert still reaches OnFullScreenAdClosed.
void AdsManager::ShowMobRewarded() {
    if (Admob()) Admob()->ShowRewardedAd("test_rv", [](bool) {});
}
void AdsManager::ShowMobInter() {
    if (Admob()) Admob()->ShowInterstitial("test_inter");
}
void AdsManager::ShowMobBanner() {
    if (Admob()) Admob()->ShowBanner();
}
void AdsManager::HideMobBanner() {
    if (Admob()) Admob()->HideBanner();
}
void AdsManager::ShowMobMrecBanner() {
    if (Admob()) Admob()->ShowMRec("test");
}
void AdsManager::HideMobMrecBanner() {
    if (Admob()) Admob()->HideMRec();
}
void AdsManager::ShowRewarded() {
    if (Max()) Max()->ShowRewardedAd("test_rv", [](bool) {});
}
void AdsManager::ShowInter() {
    if (Max()) Max()->ShowInterstitial("test_inter");
}
void AdsManager::ShowMaxBanner() {
    if (Max()) Max()->ShowBanner();
}
void AdsManager::HideMaxBanner() {
    if (Max()) Max()->HideBanner();
}
void AdsManager::ShowMrecBanner() {
    if (Max()) Max()->ShowMRec("test");
}
void AdsManager::HideMrecBanner() {
    if (Max()) Max()->HideMRec();
}
