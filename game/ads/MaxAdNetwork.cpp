/*
 * Drives the MAX service by reacting to its events. Enabling subscribes the listeners, and all
 * except the reward one post their work to the main thread. Initialize starts the SDK; its
 * initialised event fills in the unit ids and begins the first loads, after which hidden and
 * load-failed events request the next interstitial or rewarded advert. A reward takes its own
 * path: a flag, then Update, then a short wait before the caller's callback. Listeners are
 * subscribed only between OnEnable and OnDisable, so the initialised event must arrive in that
 * span for loading to begin.
 */
#include "game/ads/MaxAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "game/ads/AdLoadRetry.h"
#include "game/ads/MainThreadHandOff.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/ByteBrewAnalyticsManager.h"
#include "game/analytics/GAManager.h"
#include "services/ads/AdServices.h"

REGISTER_COMPONENT(MaxAdNetwork);

using services::AdServices;
using services::MaxListener;

services::MaxService* MaxAdNetwork::Service() const {
    return AdServices::Max();
}

void MaxAdNetwork::OnEnable() {
    alive_ = std::make_shared<bool>(true);
    services::MaxService* max = Service();
    if (!max) return;
    auto post = ads_detail::HandOff(alive_);
    engine::Ref<MaxAdNetwork> self(this);
    // Builds a listener that ignores the event's arguments and posts `fn`. When the post runs, the
    // token must still be true and the reference must still resolve, so an event queued before the
    // component was disabled does nothing.
    auto on = [post, self](auto fn) {
        return [post, self, fn](const auto&...) {
            post([self, fn] {
                if (MaxAdNetwork* n = self.Get()) fn(*n);
            });
        };
    };
    MaxListener l;
    l.OnSdkInitialized = on([](MaxAdNetwork& n) { n.OnSdkInitialized(); });
    // The reward only raises the flag, wherever it arrives; Update hands it over.
    std::weak_ptr<bool> token = alive_;
    // This listener skips the queue and uses a raw `this`, so it tests the token before touching
    // the member. A reward that arrives after OnDisable is dropped.
    l.OnRewardedReceivedReward = [this, token](const std::string&) {
        if (auto a = token.lock(); a && *a) rewardVideoFlag = true;
    };
    l.OnRewardedHidden = on([](MaxAdNetwork& n) { n.LoadRewardedAd(); });
    l.OnRewardedLoaded = on([](MaxAdNetwork& n) { n.rewardedAdRetryAttempt = 0; });
    l.OnRewardedLoadFailed = on([](MaxAdNetwork& n) {
        // Rewarded and interstitial failures are counted separately, and a successful load sets
        // only its own count back to zero.
        n.Invoke([&n] { n.LoadRewardedAd(); }, AdLoadRetry::Failed(n.rewardedAdRetryAttempt));
    });
    l.OnRewardedDisplayFailed = on([](MaxAdNetwork& n) {
        if (n._maxInitComplete)
            AnalyticsManager::LogRewardedVideoDisplayFailedEvent(AdNetwork::MaxAdNetwork);
    });
    l.OnInterstitialHidden = on([](MaxAdNetwork& n) { n.LoadInterstitialAd(); });
    l.OnInterstitialLoaded = on([](MaxAdNetwork& n) { n.interAdRetryAttempt = 0; });
    l.OnInterstitialLoadFailed = on([](MaxAdNetwork& n) {
        n.Invoke([&n] { n.LoadInterstitialAd(); }, AdLoadRetry::Failed(n.interAdRetryAttempt));
    });
    l.OnInterstitialDisplayFailed = on([](MaxAdNetwork& n) {
        if (n._maxInitComplete)
            AnalyticsManager::LogInterVideoDisplayFailedEvent(AdNetwork::MaxAdNetwork);
    });
    l.OnBannerLoaded = on([](MaxAdNetwork& n) {
        n.isBannerLoaded = true;
        // Stays true after a later load failure, which clears only `isBannerLoaded`.
        n.initComplete = true;
    });
    l.OnBannerLoadFailed = on([](MaxAdNetwork& n) { n.isBannerLoaded = false; });
    l.OnMRecLoaded = on([](MaxAdNetwork& n) { n.isMrecLoaded = true; });
    l.OnMRecLoadFailed = on([](MaxAdNetwork& n) { n.isMrecLoaded = false; });
    subscription_ = max->Subscribe(std::move(l));
}

void MaxAdNetwork::OnDisable() {
    // Turns off work already posted under this token; unsubscribing alone would not stop it.
    // OnEnable makes a fresh token, so old posts stay dead after the component is enabled again.
    if (alive_) *alive_ = false;
    if (services::MaxService* max = Service(); max && subscription_)
        max->Unsubscribe(subscription_);
    subscription_ = 0;
}

void MaxAdNetwork::Update() {
    AdServices::Pump(engine::Time::RealNow());
    // Reading and clearing in one step means a reward raised during this frame is either handled
    // now or kept for the next. The callback is moved out as well, so one reward runs it once;
    // with no callback stored, the flag is simply used up.
    if (rewardVideoFlag.exchange(false)) {
        if (actionToCallOnRewardedAdReceivedReward)
            StartRoutine(
                HandOverReward(std::exchange(actionToCallOnRewardedAdReceivedReward, nullptr)));
    }
}

engine::Routine MaxAdNetwork::HandOverReward(std::function<void(bool)> callback) {
    // The wait is in real time, so the game's speed does not delay the reward. The coroutine owns
    // the callback meanwhile, leaving the member free for another show.
    co_await engine::WaitRealSeconds{0.25f};
    if (callback) callback(true);
}

void MaxAdNetwork::Initialize() {
    services::MaxService* max = Service();
    if (!max) return;
    max->SetSdkKey(AdUnitIds::MAX_SDK_KEY);
    max->InitializeSdk();
}

void MaxAdNetwork::OnSdkInitialized() {
    _maxInitComplete = true;
    // The ids must be set before StartUp, whose first load already uses the interstitial one.
    SetUpAdKeys();
    StartRoutine(StartUp());
    // Development builds would open the mediation debugger here; the desktop has none to open.
}

void MaxAdNetwork::SetUpAdKeys() {
    bannerAdUnitId = AdUnitIds::MAX_BANNER;
    interstitialAdUnitId = AdUnitIds::MAX_INTERSTITIAL;
    rewardedAdUnitId = AdUnitIds::MAX_REWARDED;
}

// Spreads the first requests out in real time: the interstitial at 0 s, the banner at 1 s and the
// rewarded advert at 2 s.
engine::Routine MaxAdNetwork::StartUp() {
    LoadInterstitialAd();
    co_await engine::WaitRealSeconds{1};
    InitializeBannerAds();
    co_await engine::WaitRealSeconds{1};
    LoadRewardedAd();
}

void MaxAdNetwork::LoadInterstitialAd() {
    if (services::MaxService* max = Service()) max->LoadInterstitial(interstitialAdUnitId);
}

bool MaxAdNetwork::IsInterstitialAdLoaded() {
    services::MaxService* max = Service();
    return max && max->IsInterstitialReady(interstitialAdUnitId);
}

void MaxAdNetwork::ShowInterstitial(const std::string& placement) {
    if (services::MaxService* max = Service())
        max->ShowInterstitial(interstitialAdUnitId, placement, "");
}

void MaxAdNetwork::LoadRewardedAd() {
    if (services::MaxService* max = Service()) max->LoadRewarded(rewardedAdUnitId);
}

bool MaxAdNetwork::IsRewardedAdLoaded() {
    services::MaxService* max = Service();
    return max && max->IsRewardedReady(rewardedAdUnitId);
}

void MaxAdNetwork::ShowRewardedAd(const std::string& placement,
                                  std::function<void(bool)> callback) {
    // Stored before the show so that it is in place when the reward arrives. There is one slot: a
    // new request replaces a callback still waiting there.
    actionToCallOnRewardedAdReceivedReward = std::move(callback);
    if (services::MaxService* max = Service()) max->ShowRewarded(rewardedAdUnitId, placement, "");
}

void MaxAdNetwork::InitializeBannerAds() {
    services::MaxService* max = Service();
    if (!max) return;
    max->CreateBanner(bannerAdUnitId, services::AdViewPosition::BottomCenter);
    max->SetBannerBackgroundColor(bannerAdUnitId, 0xFFFFFFFFu);
}

void MaxAdNetwork::ShowBanner() {
    AnalyticsManager::LogBannerShownEvent(AdNetwork::MaxAdNetwork);
    if (services::MaxService* max = Service()) max->ShowBanner(bannerAdUnitId);
}

void MaxAdNetwork::HideBanner() {
    if (services::MaxService* max = Service()) max->HideBanner(bannerAdUnitId);
}

void MaxAdNetwork::InitializeMRecAds() {
    services::MaxService* max = Service();
    if (!max) return;
    max->CreateMRec(MRecAdUnitId, services::AdViewPosition::BottomCenter);
    max->LoadMRec(MRecAdUnitId);
}

void MaxAdNetwork::ShowMRec(const std::string& placement) {
    // A repeated show while the rectangle is up returns here, so it logs no second pair of
    // analytics events; HideMRec lowers the flag and allows the next one.
    if (isMRecShowing) return;
    ByteBrewAnalyticsManager::LogMRecShownEvent(placement);
    GAManager::LogMRecShownEvent(placement, AdNetwork::MaxAdNetwork);
    if (services::MaxService* max = Service()) max->ShowMRec(MRecAdUnitId);
    isMRecShowing = true;
}

void MaxAdNetwork::HideMRec() {
    if (!isMRecShowing) return;
    if (services::MaxService* max = Service()) max->HideMRec(MRecAdUnitId);
    isMRecShowing = false;
}
