#pragma once
// The AdMob service as the game uses it: start-up, full-screen ad objects (interstitial,
// rewarded, app-open), banner views, the ad inspector, the consent module and the app-state
// notification. Every callback may arrive on any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services {

/// What AdMob reports when something went wrong.
struct AdmobError {
    std::string message;
    /// Nothing to show: the network had no advert for the request. Normal, not a fault.
    bool noFill = false;
};

/// One full-screen ad object; set the callbacks before Load.
class AdmobFullScreenAd {
public:
    virtual ~AdmobFullScreenAd() = default;
    std::function<void()> OnLoaded;
    std::function<void(const AdmobError&)> OnFailedToLoad;
    std::function<void()> OnOpened;
    std::function<void()> OnClosed;
    std::function<void(const AdmobError&)> OnFailedToShow;
    /// Value in micros and the currency code.
    std::function<void(int64_t micros, const std::string& currency)> OnPaid;
    /// Rewarded ads only.
    std::function<void()> OnRewardEarned;

    /// Sends a plain ad request.
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    /// The service would show it now.
    virtual bool CanShow() const = 0;
    virtual void Show() = 0;
};

/// A banner or MREC view.
class AdmobBannerView {
public:
    virtual ~AdmobBannerView() = default;
    std::function<void()> OnLoaded;
    std::function<void(const AdmobError&)> OnFailedToLoad;
    std::function<void(int64_t micros, const std::string& currency)> OnPaid;
    virtual void LoadAd() = 0;
    virtual bool HasLoadedAd() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

/// A loaded consent form.
class AdmobConsentForm {
public:
    virtual ~AdmobConsentForm() = default;
    /// Shows the form; `dismissed` gets an error or nothing.
    virtual void Show(std::function<void(std::optional<AdmobError>)> dismissed) = 0;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class AdmobBannerSize { AnchoredAdaptivePortraitFullWidth, MediumRectangle };

/// The consent request: debug geography and test devices.
struct ConsentRequestParameters {
    bool debugGeographyEea = false;
    std::vector<std::string> testDeviceHashedIds;
};

class AdmobService {
public:
    virtual ~AdmobService() = default;

    /// Starts the service; `done` follows.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual void SetTestDeviceIds(std::vector<std::string> ids) = 0;
    virtual std::shared_ptr<AdmobFullScreenAd> CreateInterstitial(const std::string& unit) = 0;
    virtual std::shared_ptr<AdmobFullScreenAd> CreateRewarded(const std::string& unit) = 0;
    /// Loads an app-open ad; `done` gets the loaded ad, or nothing and an error.
    virtual void LoadAppOpen(
        const std::string& unit,
        std::function<void(std::shared_ptr<AdmobFullScreenAd>, std::optional<AdmobError>)>
            done) = 0;
    virtual std::shared_ptr<AdmobBannerView> CreateBannerView(const std::string& unit,
                                                              AdmobBannerSize size) = 0;
    /// Opens the ad inspector; `closed` runs when it closes.
    virtual void OpenAdInspector(std::function<void()> closed) = 0;

    // Consent module.
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          std::function<void(std::optional<AdmobError>)> done) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadConsentForm(
        std::function<void(std::shared_ptr<AdmobConsentForm>, std::optional<AdmobError>)> done) = 0;

    /// Calls `handler(foreground)` whenever the app goes to the background or comes back.
    int SubscribeAppState(std::function<void(bool foreground)> handler);
    void UnsubscribeAppState(int id);
    /// The platform reports an app-state change (window focus on the desktop).
    void NotifyAppState(bool foreground);

private:
    std::mutex mutex_;
    std::vector<std::pair<int, std::function<void(bool)>>> appState_;
    int next_ = 1;
};

}  // namespace services
