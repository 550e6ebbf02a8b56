/*
 * Turns a spawn event into a timed series of ragdoll clones. The handler stores the amount and
 * starts a routine, which picks random live points, places a clone, enrols it in the level and
 * waits before the next. The level is fetched once in Awake; without one, clones still fall but
 * are not enrolled.
 */
#include "game/ragdoll/RagdollSpawner.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "game/core/Level.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(RagdollSpawner);

void RagdollSpawner::Reflect(engine::Reflector<RagdollSpawner>& r) {
    r.Field("ragdollTemplate", &RagdollSpawner::ragdollTemplate);
    r.Field("spawnPoints", &RagdollSpawner::spawnPoints);
    r.Field("minMax", &RagdollSpawner::minMax);
    r.Field("waitForSecondsDelay", &RagdollSpawner::waitForSecondsDelay);
    r.Method("SpawnRainRagdolls", &RagdollSpawner::SpawnRainRagdolls);
}

void RagdollSpawner::Awake() {
    level = GetComponent<Level>();
}

void RagdollSpawner::OnEnable() {
    EventManager::OnSpawnMoreRagdoll.Subscribe(this, &RagdollSpawner::SpawnRainRagdolls);
}

void RagdollSpawner::OnDisable() {
    EventManager::OnSpawnMoreRagdoll.Unsubscribe(this, &RagdollSpawner::SpawnRainRagdolls);
}

void RagdollSpawner::SpawnRainRagdolls(int newAmount) {
    amount = newAmount;
    StartRoutine(SpawnWithDelay());
}

// Picks evenly among the points that still exist, or returns null. The empty test must come first,
// since size() - 1 would wrap around on an empty list.
engine::Transform* RagdollSpawner::PickPoint() {
    std::vector<engine::Transform*> live;
    for (auto& p : spawnPoints)
        if (engine::Transform* t = p.Get()) live.push_back(t);
    if (live.empty()) return nullptr;
    return live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng_)];
}

engine::Routine RagdollSpawner::SpawnWithDelay() {
    for (int i = 0; i < amount; ++i) {
        // Two separate draws: one point gives the position, the other the rotation. Both are drawn
        // anew on each pass, as objects may vanish during the wait.
        engine::Transform* at = PickPoint();
        engine::Transform* turn = PickPoint();
        engine::SceneObject* templ = ragdollTemplate.Get();
        // A spawner without points or template has nothing to rain; it says so once.
        if (!at || !turn || !templ) {
            engine::Log::Error(
                "RagdollSpawner: no spawn point or ragdoll template; the rain is skipped");
            co_return;
        }
        // Accepts minMax in either order, because the distribution requires lo <= hi.
        const float lo = std::min(minMax.x, minMax.y), hi = std::max(minMax.x, minMax.y);
        const float side = std::uniform_real_distribution<float>(lo, hi)(rng_);
        const engine::Vec3 pos = at->Position() + engine::Vec3::Right() * side;
        engine::SceneObject* clone =
            engine::Instantiate(templ, pos, turn->Rotation(), &GetTransform());
        // The clone of a template kept inactive in the level is inactive until the line below:
        // its ragdoll must be found all the same, or it would fall without counting.
        if (Level* l = level.Get())
            if (auto* ragdoll = clone->GetComponentInChildren<PlayerRagdoll>(true))
                l->AddRagdoll(ragdoll);
        clone->SetActive(true);
        co_await engine::WaitSeconds{waitForSecondsDelay};
    }
}
