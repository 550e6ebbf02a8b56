/*
 * Adapts the AdMob service to the game's ad network interface, from consent and start-up to
 * loading, showing and reloading adverts. `Initialize` leads to `StartService`, through the
 * consent dialog on AdMob-only runs, and the service's completion notice starts the `StartUp`
 * routine that requests the full-screen adverts. Service notifications travel through `post_` and
 * look the adapter up again on arrival, so they change its state only on the main thread and while
 * it still exists. Closing a full-screen advert requests its successor, while banner and MREC
 * views are created on the first request to show them.
 */
#include "game/ads/AdmobAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/AdLoadRetry.h"
#include "game/ads/AdUnitIds.h"
#include "game/ads/MainThreadHandOff.h"
#include "game/ads/RevenueEventsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/ByteBrewAnalyticsManager.h"
#include "game/analytics/GAManager.h"
#include "game/core/EventManager.h"
#include "game/startup/Utility.h"
#include "services/ads/AdServices.h"

REGISTER_COMPONENT(AdmobAdNetwork);

using engine::Log;
using services::AdmobError;
using services::AdServices;

namespace {
constexpr auto kAppOpenLifetime = std::chrono::hours(4);
}

services::AdmobService* AdmobAdNetwork::Service() const {
    return AdServices::Admob();
}

void AdmobAdNetwork::OnEnable() {
    // A new flag is made instead of setting the old one back to true: notifications tied to the
    // old flag stay dropped after the adapter is enabled again.
    alive_ = std::make_shared<bool>(true);
    post_ = ads_detail::HandOff(alive_);
}

void AdmobAdNetwork::OnDisable() {
    // Notifications still in flight are dropped rather than reaching a sleeping adapter.
    *alive_ = false;
}

void AdmobAdNetwork::Update() {
    // Delivers the services' pending work once per frame, on real time, so it goes on while the
    // game's time scale is near zero.
    AdServices::Pump(engine::Time::RealNow());
}

void AdmobAdNetwork::Debug(const std::string& message) const {
    if (debugLogs) Log::Info("_[Admob]_: " + message);
}

void AdmobAdNetwork::SetUpAdKeys() {
    BOTTOM_BANNER_AD_UNIT_ID = AdUnitIds::ADMOB_BANNER;
    INTER_AD_UNIT_ID = AdUnitIds::ADMOB_INTERSTITIAL;
    REWARDED_AD_UNIT_ID = AdUnitIds::ADMOB_REWARDED;
    MREC_AD_UNIT_ID = "";
    APP_OPEN_AD_UNIT_ID = AdUnitIds::ADMOB_APP_OPEN;
}

void AdmobAdNetwork::Initialize() {
    SetUpAdKeys();
    // Initialize may run before OnEnable has set `post_`. The handlers created from here on copy
    // it, and calling an empty std::function throws.
    if (!post_) post_ = ads_detail::HandOff(alive_);
    // AdsManager::Initialize sets `isAdmobOnly` just before this call; setting it later would have
    // no effect on the path taken here.
    if (isAdmobOnly)
        RunConsentFlow();
    else
        StartService();
}

void AdmobAdNetwork::RunConsentFlow() {
    services::AdmobService* admob = Service();
    if (!admob) return;
    services::ConsentRequestParameters params;
    params.debugGeographyEea = true;
    params.testDeviceHashedIds = {"TEST-DEVICE-HASHED-ID"};
    // The lambda copies `post_` and holds a Ref rather than `this`, because the answer can arrive
    // after the adapter is gone; `self.Get()` is then null and the answer is ignored.
    admob->RequestConsentInfoUpdate(
        params,
        [post = post_, self = engine::Ref<AdmobAdNetwork>(this)](std::optional<AdmobError> error) {
            post([self, error] {
                if (AdmobAdNetwork* n = self.Get()) n->OnConsentInfoUpdated(error);
            });
        });
}

void AdmobAdNetwork::OnConsentInfoUpdated(const std::optional<AdmobError>& error) {
    services::AdmobService* admob = Service();
    if (!admob) return;
    if (error) {
        Log::Error(error->message);
        return;
    }
    // Any status but Required means there is nothing to ask, so the service starts without loading
    // a form.
    if (admob->GetConsentStatus() != services::ConsentStatus::Required) {
        StartService();
        return;
    }
    if (!admob->IsConsentFormAvailable()) return;
    admob->LoadConsentForm(
        [post = post_, self = engine::Ref<AdmobAdNetwork>(this)](
            std::shared_ptr<services::AdmobConsentForm> form, std::optional<AdmobError> loadError) {
            post([self, form, loadError] {
                if (AdmobAdNetwork* n = self.Get()) n->OnConsentFormLoaded(form, loadError);
            });
        });
}

void AdmobAdNetwork::OnConsentFormLoaded(std::shared_ptr<services::AdmobConsentForm> form,
                                         const std::optional<AdmobError>& error) {
    services::AdmobService* admob = Service();
    if (!admob) return;
    if (error) {
        Log::Error(error->message);
        return;
    }
    // The member keeps the form alive while its dialog is open. A null form leaves an earlier one
    // in place, which is then the one shown.
    if (form) _consentForm = std::move(form);
    // The status is read again because loading the form took time and the answer may have changed
    // since OnConsentInfoUpdated looked.
    if (admob->GetConsentStatus() != services::ConsentStatus::Required) {
        StartService();
        return;
    }
    if (!_consentForm) return;
    _consentForm->Show([post = post_, self = engine::Ref<AdmobAdNetwork>(this)](
                           std::optional<AdmobError> dismissError) {
        post([self, dismissError] {
            AdmobAdNetwork* n = self.Get();
            if (!n) return;
            if (dismissError) {
                Log::Error(dismissError->message);
                return;
            }
            // Dismissal without an error is enough to start the service; the status is not read
            // again here.
            n->StartService();
        });
    });
}

void AdmobAdNetwork::StartService() {
    services::AdmobService* admob = Service();
    // The consent flow can be run again while the service is up; `started_` then keeps it from
    // starting the service and the loading routine a second time.
    if (!admob || started_) return;
    auto post = post_;
    engine::Ref<AdmobAdNetwork> self(this);
    admob->Initialize([post, self] {
        post([self] {
            AdmobAdNetwork* n = self.Get();
            if (!n || !n->Service()) return;
            n->started_ = true;
            // The test device is registered before StartUp makes the first advert request, so that
            // it applies to that request too.
            n->Service()->SetTestDeviceIds({AdUnitIds::ADMOB_TEST_DEVICE});
            n->StartRoutine(n->StartUp());
        });
    });
}

// Spreads the first requests out: app-open at once, interstitial after 1 s, rewarded after 2 s.
// The waits use real time because an open app-open advert sets the time scale to 0.0001, at which
// one scaled second would last 10,000 real ones.
engine::Routine AdmobAdNetwork::StartUp() {
    LoadAppOpenAd();
    co_await engine::WaitRealSeconds{1};
    CreateInterstitialAd();
    LoadInterstitialAd();
    co_await engine::WaitRealSeconds{1};
    CreateRewardedAd();
    LoadRewardedAd();
}

// Each notification handler below reaches the adapter through `post` on the main thread.
#define ON_MAIN(body)                                                          \
    [post = post_, self = engine::Ref<AdmobAdNetwork>(this)](auto&&... args) { \
        post([self, args...] {                                                 \
            AdmobAdNetwork* n = self.Get();                                    \
            if (!n) return;                                                    \
            body;                                                              \
        });                                                                    \
    }

void AdmobAdNetwork::CreateInterstitialAd() {
    services::AdmobService* admob = Service();
    if (!admob) return;
    interstitialAd = admob->CreateInterstitial(INTER_AD_UNIT_ID);
    interImp = AdImpressionData(INTER_AD_UNIT_ID, AdFormat::Interstitial);
    // ON_MAIN accepts any argument list and copies the arguments into the posted closure, as the
    // service's own may be gone when it runs. Resetting the counter makes the next failure count
    // as the first again.
    interstitialAd->OnLoaded = ON_MAIN(n->_retryInterstitialAttempt = 0);
    interstitialAd->OnFailedToLoad = ON_MAIN({
        n->Invoke([n] { n->LoadInterstitialAd(); },
                  AdLoadRetry::Failed(n->_retryInterstitialAttempt));
    });
    interstitialAd->OnClosed = ON_MAIN({
        EventManager::DoFireOnAdmobAdClosed();
        n->LoadInterstitialAd();
    });
    // `args` is a parameter pack, so its members have no names; wrapping it in a tuple lets
    // `std::get` pick the first and second argument. The impression data is a member, so its
    // address stays valid while the adapter exists.
    interstitialAd->OnPaid = ON_MAIN(RevenueEventsManager::ReportRevenue_Admob(
        {std::get<0>(std::tuple(args...)), std::get<1>(std::tuple(args...))}, &n->interImp));
}

void AdmobAdNetwork::LoadInterstitialAd() {
    // Does nothing before CreateInterstitialAd has run or while an advert is already loaded, so
    // retries and close handlers can call it freely.
    if (interstitialAd && !interstitialAd->IsLoaded()) interstitialAd->Load();
}

bool AdmobAdNetwork::IsInterstitialAdLoaded() {
    return interstitialAd && interstitialAd->IsLoaded();
}

void AdmobAdNetwork::ShowInterstitial(const std::string&) {
    if (IsInterstitialAdLoaded()) interstitialAd->Show();
}

void AdmobAdNetwork::CreateRewardedAd() {
    services::AdmobService* admob = Service();
    if (!admob) return;
    rewardedAd = admob->CreateRewarded(REWARDED_AD_UNIT_ID);
    rewardedImp = AdImpressionData(REWARDED_AD_UNIT_ID, AdFormat::Rewarded);
    rewardedAd->OnLoaded = ON_MAIN(n->_retryRewardedAttempt = 0);
    rewardedAd->OnClosed = ON_MAIN({
        EventManager::DoFireOnAdmobAdClosed();
        n->LoadRewardedAd();
    });
    rewardedAd->OnFailedToLoad = ON_MAIN({
        n->Invoke([n] { n->LoadRewardedAd(); }, AdLoadRetry::Failed(n->_retryRewardedAttempt));
    });
    rewardedAd->OnRewardEarned = ON_MAIN({
        if (auto cb = std::exchange(n->rewardedCallBack, nullptr)) cb(true);
    });
    rewardedAd->OnPaid = ON_MAIN(RevenueEventsManager::ReportRevenue_Admob(
        {std::get<0>(std::tuple(args...)), std::get<1>(std::tuple(args...))}, &n->rewardedImp));
}

void AdmobAdNetwork::LoadRewardedAd() {
    if (rewardedAd && !rewardedAd->IsLoaded()) rewardedAd->Load();
}

bool AdmobAdNetwork::IsRewardedAdLoaded() {
    return rewardedAd && rewardedAd->IsLoaded();
}

void AdmobAdNetwork::ShowRewardedAd(const std::string&, std::function<void(bool)> callback) {
    // With nothing loaded the callback is dropped uncalled. AdsManager::ShowRewardedAd therefore
    // checks first and answers false itself.
    if (!IsRewardedAdLoaded()) return;
    rewardedCallBack = std::move(callback);
    rewardedAd->Show();
}

void AdmobAdNetwork::CreateBanner() {
    services::AdmobService* admob = Service();
    if (!admob) return;
    bannerView = admob->CreateBannerView(
        BOTTOM_BANNER_AD_UNIT_ID, services::AdmobBannerSize::AnchoredAdaptivePortraitFullWidth);
    bannerImp = AdImpressionData(BOTTOM_BANNER_AD_UNIT_ID, AdFormat::Banner);
    bannerView->OnLoaded = ON_MAIN({
        n->isBannerLoaded = true;
        if (n->bannerView) n->bannerView->Hide();
    });
    bannerView->OnFailedToLoad = ON_MAIN(n->isBannerLoaded = false);
    bannerView->OnPaid = ON_MAIN(RevenueEventsManager::ReportRevenue_Admob(
        {std::get<0>(std::tuple(args...)), std::get<1>(std::tuple(args...))}, &n->bannerImp));
}

void AdmobAdNetwork::LoadBanner() {
    if (!Utility::IsInternetAvailable()) return;
    // A missing view, or one whose advert has loaded, is replaced by a new view, and this call
    // ends there. A view without an advert gets a request instead, so a first ShowBanner creates
    // the view and a later one requests its advert.
    if (!bannerView || bannerView->HasLoadedAd()) {
        CreateBanner();
        return;
    }
    bannerView->LoadAd();
    // Hidden again right after the request, so that the view does not appear before ShowBanner
    // finds `isBannerLoaded` set.
    bannerView->Hide();
}

void AdmobAdNetwork::ShowBanner() {
    if (!bannerView || !isBannerLoaded) {
        LoadBanner();
        return;
    }
    AnalyticsManager::LogBannerShownEvent(AdNetwork::AdmobAdNetwork);
    bannerView->Show();
}

void AdmobAdNetwork::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdmobAdNetwork::CreateMREC() {
    services::AdmobService* admob = Service();
    if (!admob) return;
    MrecView = admob->CreateBannerView(MREC_AD_UNIT_ID, services::AdmobBannerSize::MediumRectangle);
    mrecImp = AdImpressionData(MREC_AD_UNIT_ID, AdFormat::MREC);
    MrecView->OnLoaded = ON_MAIN({
        n->Debug("=====> [Mrec] Event Admob CallBack MrecAdLoaded");
        n->isMRecLoaded = true;
        if (n->MrecView) n->MrecView->Hide();
    });
    MrecView->OnFailedToLoad = ON_MAIN({
        n->Debug("=====> [Mrec] Event admob CallBack MrecAdLoadedFailed");
        n->isMRecLoaded = false;
    });
    MrecView->OnPaid = ON_MAIN({
        n->Debug("=====> [Mrec] Event admob CallBack MrecAdPaidEvent");
        RevenueEventsManager::ReportRevenue_Admob(
            {std::get<0>(std::tuple(args...)), std::get<1>(std::tuple(args...))}, &n->mrecImp);
    });
}

void AdmobAdNetwork::LoadMREC() {
    if (!Utility::IsInternetAvailable()) return;
    if (!MrecView || MrecView->HasLoadedAd()) {
        CreateMREC();
        return;
    }
    MrecView->LoadAd();
    MrecView->Hide();
}

void AdmobAdNetwork::ShowMRec(const std::string& placement) {
    if (!MrecView || !isMRecLoaded) {
        LoadMREC();
        return;
    }
    // The shown events are logged only past the loaded check, so a call that merely starts loading
    // is not counted as a display.
    ByteBrewAnalyticsManager::LogMRecShownEvent(placement);
    GAManager::LogMRecShownEvent(placement, AdNetwork::AdmobAdNetwork);
    MrecView->Show();
}

void AdmobAdNetwork::HideMRec() {
    if (!MrecView) return;
    MrecView->Hide();
    // Clearing the flag retires the advert just seen: the next ShowMRec goes to LoadMREC, which
    // replaces a view that holds a loaded advert.
    isMRecLoaded = false;
}

bool AdmobAdNetwork::IsAdAvailable() const {
    // The limit is exclusive: an advert loaded at 10:00:00 is available at 13:59:59 and no longer
    // at 14:00:00.
    return appOpenAd && UtcNow() - appOpenLoadTime < kAppOpenLifetime;
}

void AdmobAdNetwork::LoadAppOpenAd() {
    if (IsAdAvailable()) return;
    services::AdmobService* admob = Service();
    if (!admob) return;
    admob->LoadAppOpen(
        APP_OPEN_AD_UNIT_ID,
        [post = post_, self = engine::Ref<AdmobAdNetwork>(this)](
            std::shared_ptr<services::AdmobFullScreenAd> ad, std::optional<AdmobError> error) {
            post([self, ad, error] {
                if (AdmobAdNetwork* n = self.Get()) n->OnAppOpenLoaded(ad, error);
            });
        });
}

void AdmobAdNetwork::OnAppOpenLoaded(std::shared_ptr<services::AdmobFullScreenAd> ad,
                                     const std::optional<AdmobError>& error) {
    // Only an error without an advert counts as a failure; an advert that arrives together with an
    // error is still used.
    if (!ad && error) {
        // An empty fill is the network's everyday answer; only a real failure is an error.
        const std::string line =
            ">>> [AppOpen]: Failed to load APPOPEN ad. (reason: " + error->message + ")";
        if (error->noFill)
            Log::Info(line);
        else
            Log::Error(line);
        return;
    }
    if (!ad) return;
    appOpenAd = ad;
    appOpenLoadTime = UtcNow();
    appOpenImp = AdImpressionData(APP_OPEN_AD_UNIT_ID, AdFormat::AppOpen);
    // The handlers stored in the advert capture the adapter and not `ad`, so the advert does not
    // own itself and is freed once its last outside holder lets go.
    ad->OnPaid = ON_MAIN(RevenueEventsManager::ReportRevenue_Admob(
        {std::get<0>(std::tuple(args...)), std::get<1>(std::tuple(args...))}, &n->appOpenImp));
    ad->OnOpened = ON_MAIN({
        n->isShowingAppOpenAd = true;
        engine::Time::SetTimeScale(0.0001f);
    });
    ad->OnClosed = ON_MAIN(n->OnAppOpenClosed());
    // A failed show takes the same way out as a close, so the time scale and the showing flag are
    // restored and another advert is requested.
    ad->OnFailedToShow = ON_MAIN({
        n->OnAppOpenClosed();
        Log::Error("App open ad failed to open full screen content with error : " +
                   std::get<0>(std::tuple(args...)).message);
    });
}

void AdmobAdNetwork::OnAppOpenClosed() {
    engine::Time::SetTimeScale(1);
    // The used advert must go before LoadAppOpenAd runs: while it is held and younger than 4
    // hours, IsAdAvailable is true and nothing would be loaded.
    appOpenAd.reset();
    isShowingAppOpenAd = false;
    LoadAppOpenAd();
}

void AdmobAdNetwork::ShowAppOpen() {
    // IsAdAvailable must stand first, since it also proves `appOpenAd` is not null before CanShow
    // is called on it.
    if (IsAdAvailable() && !isShowingAppOpenAd && appOpenAd->CanShow()) appOpenAd->Show();
}
