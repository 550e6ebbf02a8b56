#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"

/// A piano that bursts into flying keys when a ragdoll enters its trigger. Acts once.
class PianoBreak : public engine::Component {
    COMPONENT(PianoBreak)
public:
    /// Where the keys fly from, in order.
    std::vector<engine::Ref<engine::Transform>> brokenKeysPosition;
    /// Key looks; index 1 is the dark key, which is also made narrower.
    std::vector<engine::Ref<engine::Material>> brokenKeysMaterial;
    /// Template of one key (a rigid body with a mesh).
    engine::Ref<engine::SceneObject> brokenPianoKeys;
    /// Upward impulse on each key.
    float brokenKeyForce = 4;
    /// Real seconds from the touch to the burst.
    float brokenKeyDelayTime = 0.2f;
    bool isBroken = false;
    /// The last material index drawn.
    int index = 0;

    static void Reflect(engine::Reflector<PianoBreak>& r);

    /// Starts the burst; later calls do nothing.
    void PianoBroken();
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void SpawnKeys();
};
