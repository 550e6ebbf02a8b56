/*
 * Drops weapons when EventManager asks for them. For each table row of the requested type that has
 * a template, OnWeaponSpawn clones it under this object, shrinks it on levels with isMultiply set,
 * and takes one from the stored count. The count is lowered before the empty check is raised, so
 * its listeners read the new value.
 */
#include "game/weapons_props/WeaponsController.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"

REGISTER_COMPONENT(WeaponsController);

using Kestrelan::Tools::GlobalPrefs;

void WeaponsController::OnEnable() {
    EventManager::OnSpawnWeapon.Subscribe(this, &WeaponsController::OnWeaponSpawn);
}

void WeaponsController::OnDisable() {
    EventManager::OnSpawnWeapon.Unsubscribe(this, &WeaponsController::OnWeaponSpawn);
}

namespace {
// The amount taken off each axis of a clone's scale; a kind without its own case, such as Ragdoll,
// gets 0 and keeps its size.
float ShrinkOf(const Level& level, WeaponType type) {
    switch (type) {
        case WeaponType::TNT:
            return level.weaponTnt;
        case WeaponType::Shuriken:
            return level.weaponShuriken;
        case WeaponType::Katana:
            return level.weaponKatana;
        default:
            return 0.f;
    }
}
}  // namespace

void WeaponsController::OnWeaponSpawn(WeaponType type, engine::Vec3 pos) {
    // Copied: a drop may change the table through the hub (content wiring), never this walk.
    const std::vector<WeaponData> rows = _Weapons;
    for (const WeaponData& row : rows) {
        // The walk goes on after a match: two rows of one type with templates drop two weapons and
        // lower the count by two.
        if (row.type != type) continue;
        engine::SceneObject* templ = row.template_.Get();
        if (!templ) continue;  // an empty row drops nothing and costs nothing
        engine::SceneObject* clone =
            engine::Instantiate(templ, pos, engine::Quat(), &GetTransform());
        // Switched on explicitly, so an inactive template still gives an active weapon.
        clone->SetActive(true);
        const Level* level = Owner()->GetScene()->FindObjectOfType<Level>();
        if (level && level->isMultiply) {
            const float shrink = ShrinkOf(*level, type);
            // The shrink is subtracted, not multiplied: with 0.25, a scale of 1 becomes 0.75 and a
            // scale of 2 becomes 1.75.
            clone->GetTransform().SetLocalScale(clone->GetTransform().LocalScale() -
                                                engine::Vec3{shrink, shrink, shrink});
        }
        GlobalPrefs::SetWeaponCount(GlobalPrefs::GetWeaponCount() - 1);
        EventManager::DoFireCheckAmountEmpty();
        AnalyticsManager::LogWeaponsSpawnedEvent(GlobalPrefs::CurrentLevel() + 1, type);
    }
}
