#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

class PlayerRagdoll;
class Level;

/// On the level: every spear hit makes the level's ragdolls fragile and kills its target.
class SpearManager : public engine::Component {
    COMPONENT(SpearManager)
public:
    /// The ragdoll the spears kill.
    engine::Ref<::PlayerRagdoll> PlayerRagdoll;
    /// The level on this object, taken when the manager starts.
    engine::Ref<Level> level;
    /// Hits so far.
    int i = 0;

    static void Reflect(engine::Reflector<SpearManager>& r);

    void OnSpearHit();
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};
