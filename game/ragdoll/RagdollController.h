#pragma once
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"

class Level;
namespace engine {
class SceneObject;
}

/// On the game scene: creates the ragdoll a tap asks for and adds it to the level's objective.
class RagdollController : public engine::Component {
    COMPONENT(RagdollController)
public:
    /// The current level, looked up on each spawn.
    engine::Ref<Level> level;

    static void Reflect(engine::Reflector<RagdollController>&) {}

    /// Clones `ragDoll` at `pos`, adds it to the level and spends one stored ragdoll.
    void SpawnRagDollOnTap(engine::SceneObject* ragDoll, engine::Vec3 pos);

    void OnEnable() override;
    void OnDisable() override;
};
