/*
 * Ties the simulated services to the global access points: one simulation is built, handed to both
 * services and published with them, then withdrawn on destruction.
 */
#include "services/ads/AdServices.h"

namespace services {

void AdServices::Pump(double now) {
    if (AdSimulation* sim = AdSimulation::Current()) sim->Pump(now);
}

SimulatedAdServices::SimulatedAdServices(AdSimSettings settings)
    : sim_(std::make_unique<AdSimulation>(settings)),
      max_(std::make_unique<SimulatedMaxService>(*sim_)),
      admob_(std::make_unique<SimulatedAdmobService>(*sim_)) {
    AdSimulation::SetCurrent(sim_.get());
    AdServices::Install(max_.get(), admob_.get());
}

SimulatedAdServices::~SimulatedAdServices() {
    // Withdraws only its own services, so a set installed later stays.
    if (AdServices::Max() == max_.get()) AdServices::Install(nullptr, nullptr);
    if (AdSimulation::Current() == sim_.get()) AdSimulation::SetCurrent(nullptr);
}

}  // namespace services
