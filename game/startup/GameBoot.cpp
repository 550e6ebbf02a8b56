#include "game/startup/GameBoot.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/EnginePhysicsSettings.h"

namespace GameBoot {

void ApplyWorldSettings(engine::Engine& engine) {
    // Measured with bench/ragdoll_pile; docs/physics-settings.md has the figures.
    // Sweep-and-prune inside a 1 km box beats dynamic trees on piles of ragdolls, and levels are
    // far smaller than the box.
    engine::physics::WorldSettings& w = engine.PhysicsSettings().world;
    w.broadphase = engine::physics::BroadphaseKind::AxisSweep;
    w.worldHalfExtent = 500;
    // Pools that hold a pile of 100 ragdolls, so a step in play allocates no manifold.
    w.manifoldPoolSize = 8192;
    w.algorithmPoolSize = 8192;
}

void RegisterScenes(engine::Engine& engine) {
    ApplyWorldSettings(engine);
    for (const char* name : kSceneFiles) {
        engine.Scenes().AddBuildScene(name, [&engine, name](engine::Scene& scene) {
            auto built = engine.Assets().BuildScene(name, scene);
            if (!built) engine::Log::Error(built.error());
            return built.ok();
        });
    }
}

}  // namespace GameBoot
