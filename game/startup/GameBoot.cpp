#include "startup/GameBoot.h"

#include "assets/AssetDatabase.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "physics/EnginePhysicsSettings.h"

namespace GameBoot {

void ApplyWorldSettings(engine::Engine& engine) {
    // Sweep-and-prune inside a 1 km box beats dynamic trees on piles of ragdolls (measured with
    // bench/ragdoll_pile), and levels are far smaller than the box.
    engine::physics::WorldSettings& w = engine.PhysicsSettings().world;
    w.broadphase = engine::physics::BroadphaseKind::AxisSweep;
    w.worldHalfExtent = 500;
}

void RegisterScenes(engine::Engine& engine) {
    ApplyWorldSettings(engine);
    for (const char* name : {"Splash", "Loading", "Game"}) {
        engine.Scenes().AddBuildScene(name, [&engine, name](engine::Scene& scene) {
            auto built = engine.Assets().BuildScene(name, scene);
            if (!built) engine::Log::Error(built.error());
            return built.ok();
        });
    }
}

}  // namespace GameBoot
