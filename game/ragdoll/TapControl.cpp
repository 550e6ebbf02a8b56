/*
 * Turns a mouse press on the scene into weapon or ragdoll spawn events. The handlers, subscribed
 * while the component is enabled, set flags and what to drop; Update reads them and casts a sphere
 * from the camera through the tapped pixel. The two modes have separate flags and are tested one
 * after the other, so a single press can serve both. Spawning itself is left to whoever listens to
 * the EventManager events fired here.
 */
#include "game/ragdoll/TapControl.h"

#include "engine/input/Input.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/Intrectable.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/ragdoll/RagdollJoint.h"

REGISTER_COMPONENT(TapControl);

void TapControl::Reflect(engine::Reflector<TapControl>& r) {
    r.Field("cam", &TapControl::cam);
    r.Field("ragdoll", &TapControl::ragdoll);
    r.Field("tapRadius", &TapControl::tapRadius);
}

void TapControl::OnEnable() {
    EventManager::OnLevelLoaded.Subscribe(this, &TapControl::OnLevelLoaded);
    EventManager::activateWeapon.Subscribe(this, &TapControl::WeaponActivate);
    EventManager::activeRagdoll.Subscribe(this, &TapControl::RagDollActivate);
    EventManager::deactivateRagdollTapSpawn.Subscribe(this, &TapControl::RagdollDeactive);
    EventManager::checkWeaponEmpty.Subscribe(this, &TapControl::CheckCountEmpty);
}

void TapControl::OnDisable() {
    // Each call repeats a pair from OnEnable; a subscription added there needs its twin here, or
    // its handler would still run while disabled.
    EventManager::OnLevelLoaded.Unsubscribe(this, &TapControl::OnLevelLoaded);
    EventManager::activateWeapon.Unsubscribe(this, &TapControl::WeaponActivate);
    EventManager::activeRagdoll.Unsubscribe(this, &TapControl::RagDollActivate);
    EventManager::deactivateRagdollTapSpawn.Unsubscribe(this, &TapControl::RagdollDeactive);
    EventManager::checkWeaponEmpty.Unsubscribe(this, &TapControl::CheckCountEmpty);
}

void TapControl::Start() {
    if (!cam) cam = engine::Camera::Main();
}

void TapControl::OnLevelLoaded(const std::string&) {
    _playerRagdoll = Owner()->GetScene()->FindObjectOfType<PlayerRagdoll>();
    // Without a PlayerRagdoll in the level, charZPos keeps its earlier value.
    if (PlayerRagdoll* p = _playerRagdoll.Get()) charZPos = p->GetTransform().Position().z;
}

void TapControl::WeaponActivate(bool state, WeaponType weaponType) {
    // A false event is ignored here; weapon mode ends in CheckCountEmpty or by a tap on a
    // touchable object.
    if (!state) return;
    _weaponType = weaponType;
    isWeaponActivate = true;
    isWeaponEmpty = false;
}

void TapControl::RagDollActivate(bool state, engine::SceneObject* ragDoll) {
    if (!state) return;
    ragdoll = ragDoll;
    isRagdollActivate = true;
    EventManager::DoFireVfxTapToSpawnRagdoll(true);
}

void TapControl::RagdollDeactive(bool state) {
    // Stores the flag as sent, unlike RagDollActivate, which ignores false.
    isRagdollActivate = state;
}

void TapControl::CheckCountEmpty() {
    if (Kestrelan::Tools::GlobalPrefs::GetWeaponCount() != 0) return;
    isWeaponActivate = false;
    isWeaponEmpty = true;
}

bool TapControl::IsPointerOverUIElement() const {
    const int uiLayer = engine::Layers::NameToLayer("UI");
    // One hit on the UI layer anywhere in the list is enough; hits on other layers do not block
    // the tap.
    for (const auto& result : engine::EventSystem::RaycastAll(engine::Input::MousePosition()))
        if (result.layer == uiLayer) return true;
    return false;
}

namespace {
/// A ragdoll limb or an interactable: taps there disarm instead of dropping.
bool IsTouchable(const engine::RaycastHit& hit) {
    engine::SceneObject* object = hit.collider ? hit.collider->Owner() : nullptr;
    return object && (object->GetComponent<RagdollJoint>() || object->GetComponent<Intrectable>());
}
}  // namespace

void TapControl::Update() {
    engine::Camera* camera = cam.Get();
    if (!camera || !engine::Input::GetMouseButtonDown(0) || IsPointerOverUIElement()) return;
    const engine::Vec2 mouse = engine::Input::MousePosition();
    const engine::Ray ray = camera->ScreenPointToRay({mouse.x, mouse.y, 0});
    const engine::Vec3 onPlane = ray.GetPoint(-camera->GetTransform().Position().z);
    // A camera at z = -14 passes 14 to GetPoint; x and y are kept from that point and z is
    // replaced, so drops land at the ragdolls' depth.
    const engine::Vec3 pos{onPlane.x, onPlane.y, charZPos};

    engine::RaycastHit hit;
    if (isWeaponActivate && !isWeaponEmpty &&
        engine::Physics::SphereCast(ray.origin, tapRadius, ray.direction, hit)) {
        if (IsTouchable(hit)) {
            isWeaponActivate = false;
            EventManager::DoFireOnCloseWeaponScroll();
        } else {
            EventManager::DoFireOnSpawnWeapon(_weaponType, pos);
        }
    }

    // Casts again because the weapon branch may have been skipped and left hit unfilled. A cast
    // that meets nothing drops nothing.
    if (!isRagdollActivate ||
        !engine::Physics::SphereCast(ray.origin, tapRadius, ray.direction, hit))
        return;
    if (IsTouchable(hit)) {
        isRagdollActivate = false;
        EventManager::DoFireTutorialTapToSpawnRagdoll(false);
        EventManager::DoFireVfxTapToSpawnRagdoll(false);
        return;
    }
    // The tutorial event goes out on either outcome, the effect event just when the mode ends.
    EventManager::DoFireTutorialTapToSpawnRagdoll(false);
    EventManager::DoFireSpawnRagDollOnTap(ragdoll.Get(), pos);
}
