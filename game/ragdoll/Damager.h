#pragma once
#include "engine/physics/components/PhysicsTypes.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/audio_fx/SoundType.h"

class Level;

/// A harmful object: limbs that touch it on levels with contact deaths break and lose its
/// damage in health. It pushes what it hits, makes the boss-level hit sound and haptic tick,
/// and spawns its hit particles.
class Damager : public engine::Component {
    COMPONENT(Damager)
public:
    /// Health taken per accepted hit.
    float damage = 1;
    /// Push the body that is hit.
    bool applyForce = false;
    /// Push strength per metre of the contact's distance from this object's origin.
    float forceAmount = 50;
    engine::ForceMode forceMode = engine::ForceMode::Force;
    /// Hit sound on boss levels.
    SoundType soundType = SoundType::ObstaclesHit;
    /// The hit sound may play now.
    bool canPlaySound = true;
    /// Minimum seconds between hit sounds.
    float soundDelay = 1;
    /// Seconds since the last hit sound.
    float time = 0;
    /// The level that contains this object, found when the component starts.
    engine::Ref<Level> level;
    /// Copied from the level when the component starts.
    bool isBossLevel = false;
    /// A ragdoll has died since this component was enabled; silences it for good.
    bool isPlayerDead = false;

    /// Health taken per accepted hit.
    float Damage() const { return damage; }

    static void Reflect(engine::Reflector<Damager>& r);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void OnRagdollDie() { isPlayerDead = true; }
};
