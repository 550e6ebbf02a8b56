#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/reflect/Reflect.h"

class PlayerRagdoll;
namespace engine {
class VirtualCamera;
class CameraNoise;
class RigidBody;
}  // namespace engine

/// The objective of a cloned level: every one of its ragdolls must die. Configures the
/// ragdolls with the level's joint strength and contact rules, sets gravity, publishes
/// progress, shakes the camera on broken joints and announces completion once. A body that
/// falls out of the level goes: a ragdoll dies on the way, so a level never waits for ever on
/// one flung off its edge.
class Level : public engine::Component {
    COMPONENT(Level)
public:
    static constexpr float GRAVITY_DEFAULT = 9.81f;

    bool isWeaponSpawning = true;
    bool isMultiply = false;
    float weaponTnt = 0.5f;
    float weaponKatana = 0.25f;
    float weaponShuriken = 0.15f;
    std::vector<engine::Ref<PlayerRagdoll>> playerRagdolls;
    float jointBreakForce = 750;
    bool dieOnCollision = false;
    float collsionForce = 10;
    engine::Ref<engine::VirtualCamera> vCam;
    engine::Ref<engine::CameraNoise> shaker;
    int currentAmount = 0;
    int targetAmount = 0;
    bool isTaskComplete = false;
    bool isBossLevel = false;
    bool changeGravity = false;
    float gravity = 9.81f;
    /// World height (metres) below which a body has left the level: a ragdoll there dies and is
    /// removed, any other dynamic body is removed. Left out, it is kKillMargin below the lowest
    /// collider of the level as the level starts.
    std::optional<float> killHeight;

    /// Metres between a level's lowest collider and its computed kill height: deep enough that
    /// nothing resting on or tumbling about the level comes near it, shallow enough that a body
    /// flung off is gone within a couple of seconds.
    static constexpr float kKillMargin = 20;

    bool IsBossLevel() const { return isBossLevel; }
    float JoinBreakForce() const { return jointBreakForce; }
    void JoinBreakForce(float value) { jointBreakForce = value; }
    float CollsionForce() const { return collsionForce; }
    void CollsionForce(float value) { collsionForce = value; }

    static void Reflect(engine::Reflector<Level>& r);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void InitValues();
    void CharactersSetup();
    void AddRagdoll(PlayerRagdoll* playerRagdoll);
    void RagdollDie();
    void ShakeCam();
    void characterSetter() { CharactersSetup(); }
    /// The kill height in force: `killHeight`, or the one computed when the level started.
    float KillHeight() const { return killY_; }
    /// Kills and removes what has fallen below the kill height (looked at every few physics steps).
    void Update() override;

private:
    // The lowest point of the level's colliders minus kKillMargin.
    float ComputedKillHeight() const;
    static constexpr uint64_t kStepsPerCheck = 5;  // physics steps between two looks below
    float killY_ = -kKillMargin;
    uint64_t nextCheckStep_ = 0;
    std::vector<engine::RigidBody*> below_;               // reused at every look
    std::vector<engine::Ref<engine::RigidBody>> fallen_;  // the same bodies, held by handle
};
