/*
 * Drops one "Ragdoll" prefab onto a damager in each level instance it serves, after a one-second
 * wait. AfterFrame polls the active scene, so two fields carry the state between calls: the
 * instance already served and the time the current wait began.
 */
#include "app/common/DropDemo.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/audio_fx/ParticleSpawner.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/Damager.h"
#include "game/ragdoll/PlayerRagdoll.h"

namespace desktop {

namespace {
constexpr double kDelay = 1.0;
// High enough that the limbs hit at more than the 10 m/s that breaks them.
constexpr float kDropHeight = 8;
}  // namespace

void DropDemo::AfterFrame() {
    engine::Scene& scene = engine::Engine::Current().Scenes().Active();
    auto* manager = scene.FindObjectOfType<LevelManager>();
    Level* level = manager ? manager->CurrentLevelInstance() : nullptr;
    // Only the addresses are compared; droppedFor_ is never dereferenced, so it may outlive its
    // level.
    if (!level || level == droppedFor_) return;
    // A negative time means no wait is running. A wait begun at 12.0 ends on the first frame at
    // 13.0 or later.
    if (levelSeenAt_ < 0) levelSeenAt_ = engine::Time::Now();
    if (engine::Time::Now() - levelSeenAt_ < kDelay) return;
    // Marked before the search, so a level without a fitting damager gets one try, not a search
    // every frame.
    droppedFor_ = level;
    levelSeenAt_ = -1;
    Damager* target = nullptr;
    for (Damager* d : level->Owner()->GetComponentsInChildren<Damager>())
        if (d->GetComponent<ParticleSpawner>()) {
            target = d;
            break;
        }
    if (!target) return;
    engine::SceneObject* prefab = engine::Resources::LoadPrefab("Ragdoll");
    if (!prefab) return;
    const engine::Vec3 at = target->GetTransform().Position() + engine::Vec3{0, kDropHeight, 0};
    engine::SceneObject* clone =
        engine::Instantiate(prefab, at, engine::Quat::Identity(), &level->GetTransform());
    if (auto* ragdoll = clone->GetComponent<PlayerRagdoll>()) level->AddRagdoll(ragdoll);
    engine::Log::Info("drop demo: a ragdoll falls onto " + target->Owner()->Name());
}

}  // namespace desktop
