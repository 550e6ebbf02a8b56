#pragma once
#include <random>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

class Level;
namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

/// On a level beside its `Level`: rains extra ragdolls from the level's spawn points, one every
/// half second, each joining the level's objective.
class RagdollSpawner : public engine::Component {
    COMPONENT(RagdollSpawner)
public:
    /// The ragdoll template cloned by the rain and by tap spawning.
    engine::Ref<engine::SceneObject> ragdollTemplate;
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    /// Range of the sideways offset along world right, metres.
    engine::Vec2 minMax{-1.f, 1.f};
    /// Ragdolls in the current rain (shared by rains running side by side).
    int amount = 0;
    engine::Ref<Level> level;
    /// Pause between two ragdolls of a rain, seconds of game time.
    float waitForSecondsDelay = 0.5f;

    static void Reflect(engine::Reflector<RagdollSpawner>& r);

    /// Starts a rain of `amount` ragdolls beside any rain already running.
    void SpawnRainRagdolls(int newAmount);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine SpawnWithDelay();
    engine::Transform* PickPoint();

    std::mt19937 rng_{0x5eed};
};
