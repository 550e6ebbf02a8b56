#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/reflect/Reflect.h"
#include "game/ads/AdUnitIds.h"
#include "game/ads/IAdNetwork.h"

namespace services {
class MaxService;
}

/// The MAX mediation network: loads with growing retry delays, the reward hand-over through a
/// flag tested each frame, the banner and MREC views.
class MaxAdNetwork : public IAdNetwork {
    COMPONENT(MaxAdNetwork)
public:
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId = AdUnitIds::MAX_INTERSTITIAL;
    std::string rewardedAdUnitId;
    /// Nothing sets it, so the MAX MREC never loads.
    std::string MRecAdUnitId;
    /// The service reported the end of its initialisation.
    bool _maxInitComplete = false;
    bool isBannerLoaded = false;
    bool isMrecLoaded = false;
    bool isMRecShowing = false;
    int32_t interAdRetryAttempt = 0;
    int32_t rewardedAdRetryAttempt = 0;
    /// A reward arrived (on any thread) and has not been handed over yet.
    std::atomic<bool> rewardVideoFlag{false};
    /// The reward callback of the rewarded advert now showing.
    std::function<void(bool)> actionToCallOnRewardedAdReceivedReward;

    static void Reflect(engine::Reflector<MaxAdNetwork>&) {}

    void Initialize() override;
    void LoadRewardedAd() override;
    bool IsRewardedAdLoaded() override;
    void ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) override;
    void LoadInterstitialAd() override;
    bool IsInterstitialAdLoaded() override;
    bool IsBannerAdLoaded() override { return isBannerLoaded; }
    bool IsMrecAdLoaded() override { return isMrecLoaded; }
    void ShowInterstitial(const std::string& placement) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowMRec(const std::string& placement) override;
    void HideMRec() override;
    void ShowAppOpen() override {}
    std::string ToString() const override { return "MaxAdNetwork"; }

    /// Fills the three ad unit identifiers.
    void SetUpAdKeys();
    /// Creates the bottom banner with its white background.
    void InitializeBannerAds();
    /// Creates and loads the MREC.
    void InitializeMRecAds();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    services::MaxService* Service() const;
    engine::Routine StartUp();
    engine::Routine HandOverReward(std::function<void(bool)> callback);
    void OnSdkInitialized();
    int subscription_ = 0;
    // Lets notifications posted from other threads find out that this adapter is gone.
    std::shared_ptr<bool> alive_;
};
