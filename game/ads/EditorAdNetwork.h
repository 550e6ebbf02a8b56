#pragma once

#include "engine/reflect/Reflect.h"
#include "game/ads/IAdNetwork.h"

/// A pretend network for machines without ad services: log lines and short delays, so the whole
/// advert flow (rewards, interstitial close, pacing) runs.
class EditorAdNetwork : public IAdNetwork {
    COMPONENT(EditorAdNetwork)
public:
    /// A pretend rewarded advert counts as loaded.
    bool m_AdAvailable = false;

    static void Reflect(engine::Reflector<EditorAdNetwork>&) {}

    void Initialize() override;
    void LoadRewardedAd() override;
    bool IsRewardedAdLoaded() override { return m_AdAvailable; }
    void ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) override;
    void LoadInterstitialAd() override;
    bool IsInterstitialAdLoaded() override { return true; }
    bool IsBannerAdLoaded() override;
    bool IsMrecAdLoaded() override;
    void ShowInterstitial(const std::string& placement) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowMRec(const std::string& placement) override;
    void HideMRec() override;
    void ShowAppOpen() override;
    std::string ToString() const override { return "EditorAdNetwork"; }

private:
    engine::Routine LoadAfterDelay(float seconds);
    engine::Routine RewardAfterDelay(std::function<void(bool)> callback);
    engine::Routine CloseAfterRealDelay();
};
