// Physics settings belong to one engine: what a test or a level sets dies with its engine.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/EnginePhysicsSettings.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// The world is looked up anew on each call. The test calls this again after LoadSceneNow rather
// than keep a reference into a scene that has been replaced.
physics::PhysicsWorld& ActiveWorld(Engine& e) {
    return e.Scenes().Active().System<PhysicsSystem>().World();
}

// The old engine is destroyed before the next is built. Assigning make_unique directly would
// construct the second engine while the first still lived, and the test is about one following the
// other. Loading the empty scene 0 gives ActiveWorld an active scene to ask.
Engine& Fresh(std::unique_ptr<Engine>& e) {
    e.reset();
    e = std::make_unique<Engine>();
    e->Scenes().AddBuildScene("Empty", [](Scene&) { return true; });
    e->Scenes().LoadSceneNow(0);
    return *e;
}

TEST(PhysicsSettingsTest, EachEngineStartsFromTheDefaults) {
    Log::SetConsole(false);
    std::unique_ptr<Engine> e;
    {
        Engine& first = Fresh(e);
        Physics::SetGravity({0, -4, 0});
        Physics::IgnoreLayerCollision(8, 9);
        Physics::Settings().solverIterations = 3;
        EXPECT_EQ(ActiveWorld(first).Gravity(), (Vec3{0, -4, 0}))
            << "the live world follows at once";
        EXPECT_FALSE(ActiveWorld(first).LayersCollide(8, 9));
        first.Scenes().LoadSceneNow(0);
        EXPECT_EQ(ActiveWorld(first).Gravity(), (Vec3{0, -4, 0}))
            << "a reload keeps the engine's settings";
        // The pair was set as (8, 9) and is asked as (9, 8), so ignoring holds in both directions.
        EXPECT_FALSE(ActiveWorld(first).LayersCollide(9, 8));
    }
    Engine& second = Fresh(e);
    // A default-constructed WorldSettings is the yardstick, so the checks follow if the default
    // numbers change.
    const physics::WorldSettings defaults;
    EXPECT_EQ(Physics::Gravity(), defaults.gravity);
    EXPECT_EQ(ActiveWorld(second).Gravity(), defaults.gravity);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(ActiveWorld(second).LayersCollide(8, 9));
    EXPECT_EQ(Physics::Settings().solverIterations, defaults.solverIterations);
    EXPECT_EQ(Physics::Settings().broadphase, physics::BroadphaseKind::Dbvt)
        << "the engine's default is neutral";
    e.reset();
    // No engine: nothing to write to, and the default gravity is what a new one would get.
    Physics::SetGravity({0, 1, 0});
    EXPECT_EQ(Physics::Gravity(), defaults.gravity);
    // The console switch is static and not reset with the engine, so it is turned back on here.
    Log::SetConsole(true);
}

}  // namespace
