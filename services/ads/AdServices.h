#pragma once
// The ad services of this run: the app (or a test) installs them, the ad network adapters find
// them here. None installed: the ad manager falls back to the logging editor networks.
#include <memory>

#include "services/ads/AdSimSettings.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/SimulatedAdmobService.h"
#include "services/ads/SimulatedMaxService.h"

namespace services {

class AdServices {
public:
    AdServices() = delete;
    static MaxService* Max() { return max_; }
    static AdmobService* Admob() { return admob_; }
    /// The simulation behind them, when they are simulated.
    static AdSimulation* Simulation() { return AdSimulation::Current(); }
    /// Advances the simulation (if any) to real time `now`; called by the adapters each frame.
    static void Pump(double now);
    static void Install(MaxService* max, AdmobService* admob) {
        max_ = max;
        admob_ = admob;
    }

private:
    static inline MaxService* max_ = nullptr;
    static inline AdmobService* admob_ = nullptr;
};

/// Both simulated services over one simulation, installed while this lives.
class SimulatedAdServices {
public:
    explicit SimulatedAdServices(AdSimSettings settings);
    ~SimulatedAdServices();
    SimulatedAdServices(const SimulatedAdServices&) = delete;
    SimulatedAdServices& operator=(const SimulatedAdServices&) = delete;

    AdSimulation& Simulation() { return *sim_; }
    SimulatedMaxService& Max() { return *max_; }
    SimulatedAdmobService& Admob() { return *admob_; }

private:
    std::unique_ptr<AdSimulation> sim_;
    std::unique_ptr<SimulatedMaxService> max_;
    std::unique_ptr<SimulatedAdmobService> admob_;
};

}  // namespace services
