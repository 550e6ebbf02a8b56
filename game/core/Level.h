#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"

class PlayerRagdoll;
namespace engine {
class VirtualCamera;
class CameraNoise;
}  // namespace engine

/// The objective of a cloned level: every one of its ragdolls must die. Configures the
/// ragdolls with the level's joint strength and contact rules, sets gravity, publishes
/// progress, shakes the camera on broken joints and announces completion once.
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
};
