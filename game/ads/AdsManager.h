#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/ads/AdsPlacement.h"
#include "game/ads/IAdNetwork.h"

/// The game's one advertising policy object: every screen asks it for adverts, never a network.
///
/// One manager lives for the whole run: the first one created becomes `Instance` and keeps its
/// scene object across scene loads; any later one destroys its own scene object.
///
/// Reaching it: `AdsManager::Instance()` is null when no manager exists (tests, scenes started on
/// their own). Callers test the pointer and treat a missing manager as a refused request:
///     if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
///     bool shown = ads && ads->CallInterstitial(AdsPlacement::level_complete, action, false);
/// A refused request never runs `actionToCall` nor calls a rewarded callback, so a caller that
/// must move on does so itself when the answer is false and its action has not run.
///
/// Networks: the MAX slot (`adNetwork`) and the AdMob slot (`admobAdNetwork`). Empty slots are
/// filled when the manager wakes: the MAX and AdMob adapters when ad services are installed
/// (services::AdServices), the logging EditorAdNetwork otherwise. Both live under the manager's
/// object. Pacing counts in the manager's local clock (LocalNow), which follows the engine's
/// real time, so a virtual-clock run paces like a real one.
class AdsManager : public engine::Component {
    COMPONENT(AdsManager)
public:
    /// Free memory (MB) start-up needs before the MAX network is used at all.
    int32_t Init_MemoryThreshold = 400;
    /// Free memory (MB) every banner, rewarded and interstitial request needs.
    int32_t AdShow_MemoryThershold = 100;

    /// The MAX network is in use on this run (decided once at start-up).
    bool isMaxAvailable = false;
    /// The MAX service reported a successful initialisation.
    bool isMaxInitialized = false;
    /// No interstitial is on screen.
    bool canShowInterstitial = true;
    /// The continuation of the interstitial on screen, run once when it ends.
    std::function<void()> actionToCallOnInterstitialClose;
    /// When the last full-screen advert closed (or start-up ran); pacing counts from here.
    std::chrono::system_clock::time_point lastDisplayInterstitialTime =
        std::chrono::system_clock::now();
    /// Seconds found by the last pacing check, kept for inspection only.
    double timePassedSinceLastInter = 0;
    /// An app-open advert may show on the next return to the foreground.
    bool canShowAppOpenAd = false;
    /// A medium rectangle is on screen, so the banner refresh pauses.
    bool isMrecShowing = false;
    /// The placement of the medium rectangle the manager shows, for its close button's hide.
    std::string mrecPlacement;

    /// The MAX slot.
    engine::Ref<IAdNetwork> adNetwork;
    /// The AdMob slot.
    engine::Ref<IAdNetwork> admobAdNetwork;

    static void Reflect(engine::Reflector<AdsManager>& r) {
        r.Field("Init_MemoryThreshold", &AdsManager::Init_MemoryThreshold);
        r.Field("AdShow_MemoryThershold", &AdsManager::AdShow_MemoryThershold);
    }

    /// Installed memory (MB) a device needs, strictly exceeded, before any advert is shown.
    static constexpr int32_t DEVICE_MEMORY_GATE = 2048;
    /// Real seconds after which a shown interstitial's continuation runs anyway.
    static constexpr float INTERSTITIAL_TIMEOUT = 60;
    /// Game seconds after a full-screen close before an app-open advert may show again.
    static constexpr float APP_OPEN_REENABLE_DELAY = 3;

    /// The manager's local wall clock: start-up time plus the engine's real time since.
    static std::chrono::system_clock::time_point LocalNow();

    /// The single manager, or null when there is none; found among the loaded scenes (and then
    /// kept) while none has registered yet.
    static AdsManager* Instance();

    /// Start-up of both networks; the splash screen calls it.
    void Initialize();

    /// Asks for an interstitial at `placement`; true when one is being shown. `actionToCall`
    /// runs when it ends, or at once when none is loaded; never when a gate refuses (false).
    bool CallInterstitial(AdsPlacement placement, std::function<void()> actionToCall,
                          bool isQuickAd);
    /// Enough time has passed since the last interstitial for a normal one (and the gates pass).
    bool IsInterCanBeSeenAfterLastInter();
    /// The same for a quick interstitial.
    bool IsQuickInterCanBeSeenAfterLastInter();
    /// Adverts are allowed on the level being played (its number is above the start level).
    bool CanShowAdInThisLevel() const;
    /// An interstitial can be shown now by either network.
    bool IsInterstitialAdLoaded() const;
    /// A rewarded advert can be shown now by either network.
    bool IsRewardedAdLoaded() const;
    /// Shows a rewarded advert; `callback` gets true after an earned reward, false when no
    /// network had one, and is not called when a gate refuses or the reward was not earned.
    void ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback);

    /// Shows the banner when one is loaded and the gates pass.
    void ShowBanner();
    /// Hides the banner.
    void HideBanner();
    /// Hides and shows the banner again (the periodic refresh); skipped while an MREC shows.
    void RefreshBannerAd();
    /// Shows a medium rectangle, hiding the banner.
    void ShowMRec(const std::string& placement);
    /// Hides the medium rectangle and asks for the banner again.
    void HideMRec(const std::string& placement);
    /// Shows the app-open advert when one is allowed now.
    void ShowAppOpenAd();

    /// Common end of a full-screen advert: runs the pending continuation, restarts pacing and
    /// restores normal game speed.
    void OnInterstitialClosed();
    /// Sets the free memory (MB) that advert requests need.
    void SetRamThreshold(int32_t threshold);

    // Test operations for the ad test screen: one network directly, no gates, no analytics.

    /// AdMob rewarded advert, placement "test_rv".
    void ShowMobRewarded();
    /// AdMob interstitial, placement "test_inter".
    void ShowMobInter();
    /// AdMob banner.
    void ShowMobBanner();
    void HideMobBanner();
    /// AdMob medium rectangle, placement "test".
    void ShowMobMrecBanner();
    void HideMobMrecBanner();
    /// MAX rewarded advert, placement "test_rv".
    void ShowRewarded();
    /// MAX interstitial, placement "test_inter".
    void ShowInter();
    /// MAX banner.
    void ShowMaxBanner();
    void HideMaxBanner();
    /// MAX medium rectangle, placement "test".
    void ShowMrecBanner();
    void HideMrecBanner();

    /// The app went to the background (false) or came back (true).
    void OnAppStateChanged(bool foreground);
    /// A full-screen advert closed (AdMob close event, MAX hidden): common close, then app-open
    /// allowed again 3 seconds later.
    void OnFullScreenAdClosed();
    /// The MAX interstitial could not be displayed.
    void OnMaxInterstitialDisplayFailed();
    /// The MAX service finished its initialisation.
    void OnMaxInitialized(bool success);
    /// A MAX banner loaded: the MAX banner replaces AdMob's.
    void OnMaxBannerLoaded();

    /// The interstitial time-out is running.
    bool TimeoutRunning() const { return static_cast<bool>(timeoutRoutine_); }
    /// The banner refresh runs.
    bool BannerRefreshRunning() const { return static_cast<bool>(bannerRefresh_); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Online() const;
    bool BigDevice() const;
    bool EnoughFreeMemory() const;
    bool TryInterstitial(AdsPlacement placement, std::function<void()> actionToCall);
    void ShowInterstitial(const std::string& placement);
    void StartBannerRefreshWait();
    engine::Routine BannerRefreshWait();
    engine::Routine InterstitialTimeout();
    IAdNetwork* Max() const { return adNetwork.Get(); }
    IAdNetwork* Admob() const { return admobAdNetwork.Get(); }

    static inline engine::Ref<AdsManager> m_Instance;
    bool initialized_ = false;
    engine::RoutineHandle timeoutRoutine_;
    engine::RoutineHandle bannerWait_;
    engine::RoutineHandle bannerRefresh_;
    int maxSubscription_ = 0;
    int appStateSubscription_ = 0;
    std::shared_ptr<bool> alive_;
};
