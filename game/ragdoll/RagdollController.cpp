/*
 * Answers the tap-spawn event while enabled: clones the given template under this object, enrols
 * the clone in the scene's level, then raises the events that spend one stored ragdoll.
 */
#include "game/ragdoll/RagdollController.h"

#include "engine/assets/AssetDatabase.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(RagdollController);

void RagdollController::OnEnable() {
    EventManager::spawnRagDollOnTap.Subscribe(this, &RagdollController::SpawnRagDollOnTap);
}

void RagdollController::OnDisable() {
    EventManager::spawnRagDollOnTap.Unsubscribe(this, &RagdollController::SpawnRagDollOnTap);
}

void RagdollController::SpawnRagDollOnTap(engine::SceneObject* ragDoll, engine::Vec3 pos) {
    if (!ragDoll) return;
    level = Owner()->GetScene()->FindObjectOfType<Level>();
    engine::SceneObject* clone =
        engine::Instantiate(ragDoll, pos, ragDoll->GetTransform().Rotation(), &GetTransform());
    // Activation precedes the search below, which, unlike the spawner's, does not ask for inactive
    // objects.
    clone->SetActive(true);
    if (Level* l = level.Get())
        if (auto* ragdoll = clone->GetComponentInChildren<PlayerRagdoll>()) l->AddRagdoll(ragdoll);
    AnalyticsManager::LogRagdollSpawnedEvent(Kestrelan::Tools::GlobalPrefs::CurrentLevel() + 1);
    // The decrement must come before the refresh: the HUD tests the lowered count, and at 0 it
    // ends tap mode.
    EventManager::DoFireTapToSpawnRagdollAmountDecrement();
    EventManager::DoFireUpdateTapToSpawnRagdollStat();
}
