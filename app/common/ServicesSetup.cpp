#include "app/common/ServicesSetup.h"

#include <cstdio>

#include "app/common/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/startup/GameBoot.h"
#include "services/net/HttpRequest.h"

std::unique_ptr<services::ServiceHub> StartServices(engine::Engine& engine, const AppOptions& opt) {
    if (opt.quiet) engine::Log::SetConsole(false);
    services::ServicesSettings settings;
    settings.url =
        opt.servicesUrl.empty() ? engine::Prefs::GetString("ServicesUrl") : opt.servicesUrl;
    settings.probeUrl = engine::Prefs::GetString("ProbeUrl");
    // The flag was checked as it was read; a stored address no server can have means offline.
    if (!settings.url.empty() && opt.servicesUrl.empty()) {
        if (std::string problem = services::ServerAddressProblem(settings.url); !problem.empty()) {
            std::printf("services: the stored ServicesUrl setting '%s' is not usable (%s)\n",
                        services::UrlForLog(settings.url).c_str(), problem.c_str());
            settings.url.clear();
        }
    }
    // Which server the run talks to, always said: a flag (or a page address) may point anywhere.
    if (settings.url.empty())
        std::printf("services: none configured, offline configuration\n");
    else
        std::printf("services: %s (from %s)\n", services::UrlForLog(settings.url).c_str(),
                    opt.servicesUrl.empty() ? "the stored ServicesUrl setting" : "--services-url");
    return std::make_unique<services::ServiceHub>(engine.MainQueue(), settings);
}

int StartSceneIndex(const AppOptions& opt) {
    // The bot plays the game on the built-in configuration, the same on every machine, so its
    // runs compare; it starts in the game scene.
    const bool game = opt.skipStartup || opt.autoplay || opt.sandbox;
    return game ? GameBoot::kGameScene : GameBoot::kSplashScene;
}

bool InStartup(engine::Engine& engine) {
    return engine.Scenes().Active().BuildIndex() < GameBoot::kGameScene;
}
