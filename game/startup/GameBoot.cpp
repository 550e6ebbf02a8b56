#include "startup/GameBoot.h"

#include "assets/AssetDatabase.h"
#include "core/Engine.h"
#include "core/Log.h"

namespace GameBoot {

void RegisterScenes(engine::Engine& engine) {
    for (const char* name : {"Splash", "Loading", "Game"}) {
        engine.Scenes().AddBuildScene(name, [&engine, name](engine::Scene& scene) {
            auto built = engine.Assets().BuildScene(name, scene);
            if (!built) engine::Log::Error(built.error());
            return built.ok();
        });
    }
}

}  // namespace GameBoot
