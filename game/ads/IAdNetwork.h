#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"

/// One ad network as the ad manager drives it: loads, readiness, shows and the two flags.
class IAdNetwork : public engine::Component {
public:
    /// The MAX banner has loaded once (only the MAX adapter sets it).
    bool initComplete = false;
    /// This is the AdMob slot on a run without MAX (AdMob then asks for consent first).
    bool isAdmobOnly = false;
    /// Diagnostic log lines of the AdMob adapter.
    bool debugLogs = false;

    /// Starts the network; it loads its adverts by itself afterwards.
    virtual void Initialize() = 0;
    /// Requests a rewarded advert.
    virtual void LoadRewardedAd() = 0;
    /// A rewarded advert can be shown now.
    virtual bool IsRewardedAdLoaded() = 0;
    /// Shows the rewarded advert; `callback(true)` once the reward is earned, nothing otherwise.
    virtual void ShowRewardedAd(const std::string& placement,
                                std::function<void(bool)> callback) = 0;
    /// Requests an interstitial.
    virtual void LoadInterstitialAd() = 0;
    /// An interstitial can be shown now.
    virtual bool IsInterstitialAdLoaded() = 0;
    /// A banner has loaded.
    virtual bool IsBannerAdLoaded() = 0;
    /// A medium rectangle has loaded.
    virtual bool IsMrecAdLoaded() = 0;
    /// Shows the interstitial if one is loaded; its close reaches the ad manager.
    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowMRec(const std::string& placement) = 0;
    virtual void HideMRec() = 0;
    /// Shows an app-open advert if the network has one.
    virtual void ShowAppOpen() = 0;
    /// Text form for diagnostic lines.
    virtual std::string ToString() const = 0;
};
