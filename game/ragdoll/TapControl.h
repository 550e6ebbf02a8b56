#pragma once
#include <string>

#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "game/weapons_props/WeaponType.h"

class PlayerRagdoll;
namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

/// Tap handling on the game scene: while weapon mode is armed each tap on the scene drops the
/// chosen weapon at the tapped point, and while tap mode is armed each tap drops a ragdoll.
/// A tap on a ragdoll limb or an interactable disarms the mode instead; taps on the interface
/// are not taps on the scene.
class TapControl : public engine::Component {
    COMPONENT(TapControl)
public:
    /// The camera the taps are cast from; the main camera when not set.
    engine::Ref<engine::Camera> cam;
    WeaponType _weaponType = WeaponType::none;
    /// The ragdoll template tap mode drops.
    engine::Ref<engine::SceneObject> ragdoll;
    bool isRagdollActivate = false;
    bool isWeaponActivate = false;
    bool isWeaponEmpty = false;
    engine::Ref<PlayerRagdoll> _playerRagdoll;
    /// Depth (z) at which taps drop things: that of the level's ragdolls.
    float charZPos = 0;
    /// Radius of the sphere cast along the tap ray, metres.
    float tapRadius = 0.75f;

    static void Reflect(engine::Reflector<TapControl>& r);

    void OnLevelLoaded(const std::string& label);
    void WeaponActivate(bool state, WeaponType weaponType);
    void RagDollActivate(bool state, engine::SceneObject* ragDoll);
    void RagdollDeactive(bool state);
    void CheckCountEmpty();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    bool IsPointerOverUIElement() const;
};
