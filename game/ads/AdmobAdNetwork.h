#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/reflect/Reflect.h"
#include "game/ads/AdImpressionData.h"
#include "game/ads/IAdNetwork.h"

namespace services {
class AdmobService;
class AdmobFullScreenAd;
class AdmobBannerView;
class AdmobConsentForm;
struct AdmobError;
}  // namespace services

/// The AdMob network: the fallback for interstitials and rewarded adverts, the only source of
/// app-open adverts, the test screen's banner and MREC, and the consent flow on AdMob-only runs.
class AdmobAdNetwork : public IAdNetwork {
    COMPONENT(AdmobAdNetwork)
public:
    std::string BOTTOM_BANNER_AD_UNIT_ID, INTER_AD_UNIT_ID, REWARDED_AD_UNIT_ID, MREC_AD_UNIT_ID,
        APP_OPEN_AD_UNIT_ID;
    std::shared_ptr<services::AdmobBannerView> bannerView;
    std::shared_ptr<services::AdmobBannerView> MrecView;
    std::shared_ptr<services::AdmobFullScreenAd> interstitialAd;
    std::shared_ptr<services::AdmobFullScreenAd> rewardedAd;
    std::shared_ptr<services::AdmobFullScreenAd> appOpenAd;
    bool isBannerLoaded = false;
    bool isMRecLoaded = false;
    bool isShowingAppOpenAd = false;
    /// When the held app-open advert finished loading.
    std::chrono::system_clock::time_point appOpenLoadTime;
    /// The reward callback of the rewarded advert now showing.
    std::function<void(bool)> rewardedCallBack;
    int32_t _retryRewardedAttempt = 0;
    int32_t _retryInterstitialAttempt = 0;
    AdImpressionData bannerImp{"", AdFormat::Banner};
    AdImpressionData mrecImp{"", AdFormat::MREC};
    AdImpressionData interImp{"", AdFormat::Interstitial};
    AdImpressionData rewardedImp{"", AdFormat::Rewarded};
    AdImpressionData appOpenImp{"", AdFormat::AppOpen};
    std::shared_ptr<services::AdmobConsentForm> _consentForm;

    /// The clock of the app-open lifetime (tests replace it).
    static inline std::function<std::chrono::system_clock::time_point()> UtcNow = [] {
        return std::chrono::system_clock::now();
    };

    static void Reflect(engine::Reflector<AdmobAdNetwork>&) {}

    void Initialize() override;
    void LoadRewardedAd() override;
    bool IsRewardedAdLoaded() override;
    void ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) override;
    void LoadInterstitialAd() override;
    bool IsInterstitialAdLoaded() override;
    bool IsBannerAdLoaded() override { return isBannerLoaded; }
    bool IsMrecAdLoaded() override { return isMRecLoaded; }
    void ShowInterstitial(const std::string& placement) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowMRec(const std::string& placement) override;
    void HideMRec() override;
    void ShowAppOpen() override;
    std::string ToString() const override { return "AdmobAdNetwork"; }

    /// Fills the five ad unit identifiers.
    void SetUpAdKeys();
    /// Creates the banner view, or requests its advert.
    void LoadBanner();
    /// The same for the MREC view.
    void LoadMREC();
    /// Loads an app-open advert unless an available one is held.
    void LoadAppOpenAd();
    /// An app-open advert is held and is younger than 4 hours.
    bool IsAdAvailable() const;
    void CreateRewardedAd();
    void CreateInterstitialAd();

    /// The service has been started (after consent on AdMob-only runs).
    bool Started() const { return started_; }
    /// Asks for consent now, as `Initialize` does on AdMob-only runs; the service starts after
    /// the answer unless it already runs. The ad demo uses it to show the dialog on any run.
    void RunConsentFlow();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    services::AdmobService* Service() const;
    void OnConsentInfoUpdated(const std::optional<services::AdmobError>& error);
    void OnConsentFormLoaded(std::shared_ptr<services::AdmobConsentForm> form,
                             const std::optional<services::AdmobError>& error);
    void StartService();
    engine::Routine StartUp();
    void OnAppOpenLoaded(std::shared_ptr<services::AdmobFullScreenAd> ad,
                         const std::optional<services::AdmobError>& error);
    void OnAppOpenClosed();
    void CreateBanner();
    void CreateMREC();
    void Debug(const std::string& message) const;
    /// Runs `fn` on the main thread while this adapter lives.
    std::function<void(std::function<void()>)> post_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool started_ = false;
};
