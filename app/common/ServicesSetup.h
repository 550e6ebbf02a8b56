#pragma once
// The services of a run (remote configuration, probe) from the flags or the stored setting,
// and the start scene: splash, or the game scene with --skip-startup.
#include <memory>

#include "services/hub/ServiceHub.h"

struct AppOptions;
namespace engine {
class Engine;
}

/// Makes the run's service hub: --services-url, else the stored "ServicesUrl" setting, else none
/// (the offline game). Prints where the services are. Also applies --quiet.
std::unique_ptr<services::ServiceHub> StartServices(engine::Engine& engine, const AppOptions& opt);

/// The first scene of the run: splash, or the game scene with --skip-startup or --autoplay.
int StartSceneIndex(const AppOptions& opt);

/// Whether the start-up scenes (splash, loading) are on screen.
bool InStartup(engine::Engine& engine);
