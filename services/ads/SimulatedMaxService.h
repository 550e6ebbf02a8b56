/*
 * Declares a MaxService whose adverts exist only as flags here and as entries on a shared
 * AdSimulation. The public load and show calls for both full-screen formats funnel into
 * LoadFullScreen and ShowFullScreen, and banner and MREC loads into LoadBannerView. Results come
 * back later as listener notifications, so a load call returning says nothing about its success.
 */
#pragma once
// MaxService over the desktop simulation (AdSimulation).
#include <map>
#include <memory>
#include <string>

#include "services/ads/AdSimulation.h"
#include "services/ads/MaxService.h"

namespace services {

class SimulatedMaxService : public MaxService {
public:
    explicit SimulatedMaxService(AdSimulation& simulation);
    ~SimulatedMaxService() override;

    void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
    void InitializeSdk() override;
    void LoadInterstitial(const std::string& unit) override;
    bool IsInterstitialReady(const std::string& unit) const override;
    void ShowInterstitial(const std::string& unit, const std::string& placement,
                          const std::string& customData) override;
    void LoadRewarded(const std::string& unit) override;
    bool IsRewardedReady(const std::string& unit) const override;
    void ShowRewarded(const std::string& unit, const std::string& placement,
                      const std::string& customData) override;
    void CreateBanner(const std::string& unit, AdViewPosition position) override;
    void SetBannerBackgroundColor(const std::string& unit, uint32_t rgba) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;
    void CreateMRec(const std::string& unit, AdViewPosition position) override;
    void LoadMRec(const std::string& unit) override;
    void ShowMRec(const std::string& unit) override;
    void HideMRec(const std::string& unit) override;
    // Does nothing and sends no notification.
    void ShowMediationDebugger() override {}

    /// Whether the service has been started.
    bool Initialized() const { return initialized_; }
    /// The banner's background colour as set (0 when not set).
    uint32_t BannerBackground() const { return bannerBackground_; }

private:
    void LoadFullScreen(SimAdKind kind, const std::string& unit);
    void ShowFullScreen(SimAdKind kind, const std::string& unit, const std::string& placement);
    void LoadBannerView(const std::string& unit, bool mrec);

    // Not owned; it must outlive this service, and it also holds the visible banner and MREC
    // slots.
    AdSimulation& sim_;
    // Outlives pending events that refer to this service.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string sdkKey_;
    // Set by a scheduled callback, not by InitializeSdk itself; loads and shows do not consult it.
    bool initialized_ = false;
    // A unit is never both ready and loading: a load is refused while ready, and its loading mark
    // is cleared before the result is stored.
    std::map<std::string, bool> ready_;    // full-screen units with a loaded advert
    std::map<std::string, bool> loading_;  // full-screen units with a load in flight
    std::string bannerUnit_;
    // Result of the latest finished banner load; hiding the banner leaves it unchanged.
    bool bannerLoaded_ = false;
    bool bannerShown_ = false;
    uint32_t bannerBackground_ = 0;
    // Empty until CreateMRec; loads and shows for other units are ignored.
    std::string mrecUnit_;
    bool mrecLoaded_ = false;
};

}  // namespace services
