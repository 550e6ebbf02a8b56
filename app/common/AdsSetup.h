#pragma once
// The run's ad services: the desktop simulation of both ad networks (--ads), or none
// (--ads off: the ad manager uses its logging networks). The ad manager itself comes with the
// splash scene, or from GameScenes (common/GameScenes.h) on runs that start past it.
#include <memory>
#include <string>

#include "services/ads/AdServices.h"

struct AppOptions;
namespace engine {
class Engine;
}

/// Starts the simulated ad services of `opt.ads` (nothing for "off"); `headless` runs with no
/// bot close their adverts themselves once the countdown ran out. The consent answer is kept in
/// the settings store ("AdConsent"). Prints the simulation settings; a bad --ads value leaves
/// `error` naming the problem and starts nothing.
std::unique_ptr<services::SimulatedAdServices> StartAds(engine::Engine& engine,
                                                        const AppOptions& opt, bool headless,
                                                        std::string& error);
