#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "ads/AdsPlacement.h"
#include "reflect/Reflect.h"
#include "scene/Component.h"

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
/// For now no ad network is attached, so every request takes the "no advert loaded" path:
/// - the availability and pacing queries answer false;
/// - `CallInterstitial` runs `actionToCall` at once and returns false;
/// - `ShowRewardedAd` calls `callback` with false at once;
/// - banner, MREC, app-open and test operations do nothing.
/// Still to come with the networks: the two network slots and their start-up, the gates
/// (connectivity, device and free memory, pacing), the network choice and its analytics, the
/// interstitial time-out, the banner refresh, the close and app-state notifications, and the
/// session-end report on quit. `CanShowAdInThisLevel`, `OnInterstitialClosed` and
/// `SetRamThreshold` already work as they will.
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

    static void Reflect(engine::Reflector<AdsManager>& r) {
        r.Field("Init_MemoryThreshold", &AdsManager::Init_MemoryThreshold);
        r.Field("AdShow_MemoryThershold", &AdsManager::AdShow_MemoryThershold);
    }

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

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<AdsManager> m_Instance;
};
