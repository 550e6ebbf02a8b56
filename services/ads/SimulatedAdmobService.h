/*
 * Presents the AdmobService interface on top of an AdSimulation supplied by the caller, and adds
 * switches and readable records for checking the code that uses it. The test device list, consent
 * status and form availability are answered straight from members, while creating, loading and
 * consent requests are implemented out of line. Callers learn the outcome of loads and consent
 * requests through the callbacks they pass in, not through return values.
 */
#pragma once
// AdmobService over the desktop simulation (AdSimulation).
#include <memory>
#include <string>
#include <vector>

#include "services/ads/AdSimulation.h"
#include "services/ads/AdmobService.h"

namespace services {

class SimulatedAdmobService : public AdmobService {
public:
    explicit SimulatedAdmobService(AdSimulation& simulation);
    ~SimulatedAdmobService() override;

    void Initialize(std::function<void()> done) override;
    // Replaces the whole list rather than adding to it, so an empty vector clears it.
    void SetTestDeviceIds(std::vector<std::string> ids) override { testDevices_ = std::move(ids); }
    std::shared_ptr<AdmobFullScreenAd> CreateInterstitial(const std::string& unit) override;
    std::shared_ptr<AdmobFullScreenAd> CreateRewarded(const std::string& unit) override;
    void LoadAppOpen(
        const std::string& unit,
        std::function<void(std::shared_ptr<AdmobFullScreenAd>, std::optional<AdmobError>)> done)
        override;
    std::shared_ptr<AdmobBannerView> CreateBannerView(const std::string& unit,
                                                      AdmobBannerSize size) override;
    void OpenAdInspector(std::function<void()> closed) override;

    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  std::function<void(std::optional<AdmobError>)> done) override;
    ConsentStatus GetConsentStatus() const override { return consent_; }
    // Reads the public switch on each call, so a change to formAvailable shows at the next query.
    bool IsConsentFormAvailable() const override { return formAvailable; }
    void LoadConsentForm(
        std::function<void(std::shared_ptr<AdmobConsentForm>, std::optional<AdmobError>)> done)
        override;

    /// Test controls of the consent module.
    bool formAvailable = true;
    std::optional<AdmobError> consentUpdateError;

    /// The service has been started.
    bool Initialized() const { return initialized_; }
    int InitializeCalls() const { return initializeCalls_; }
    const std::vector<std::string>& TestDevices() const { return testDevices_; }
    /// The consent request last sent.
    const ConsentRequestParameters& LastConsentRequest() const { return lastConsent_; }

    AdSimulation& Simulation() { return sim_; }

private:
    // Held by reference and not owned: the simulation has to outlive this service.
    AdSimulation& sim_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool initialized_ = false;
    int initializeCalls_ = 0;
    std::vector<std::string> testDevices_;
    ConsentStatus consent_ = ConsentStatus::Unknown;
    ConsentRequestParameters lastConsent_;
};

}  // namespace services
