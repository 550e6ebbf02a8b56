/*
 * Turns an effect type into a pooled object that is handed back after a delay. Each SpawnVfx
 * overload fills in the missing position or rotation and ends in SpawnParticles, which looks up
 * the template and time-out in the catalogue that Awake loads. Without a catalogue, or for a type
 * with no row, spawning does nothing.
 */
#include "game/audio_fx/EffectsController.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

REGISTER_COMPONENT(EffectsController);

namespace {
// Time-out of a type without a catalogue row.
constexpr float kDefaultEffectTimeout = 3;
}  // namespace

void EffectsController::Awake() {
    // A controller that fails to register neither becomes live_ nor loads the catalogue.
    if (!RegisterInstance()) return;
    live_ = this;
    effectsData = engine::Resources::Load<EffectsData>(EffectsData::kResource);
}

void EffectsController::OnDestroy() {
    ReleaseInstance();
    // live_ may refer to another controller, so it is cleared only when it refers to this one.
    if (live_.Get() == this) live_ = nullptr;
}

EffectsController* EffectsController::Existing() {
    // A controller already being destroyed is passed over, and the scene search below also skips
    // disabled ones.
    if (EffectsController* c = live_.Get(); c && !c->IsDestroying()) return c;
    if (!engine::Engine::Exists()) return nullptr;
    EffectsController* found = nullptr;
    engine::Engine::Current().Scenes().ForEach([&found](engine::Scene& scene) {
        if (found) return;
        for (EffectsController* c : scene.FindObjectsOfType<EffectsController>())
            if (c->Enabled() && !c->IsDestroying()) {
                found = c;
                return;
            }
    });
    return found;
}

void EffectsController::SpawnVfx(EffectType effectType) {
    SpawnParticles(effectType, engine::Vec3{}, engine::Quat::Identity());
}
void EffectsController::SpawnVfx(EffectType effectType, engine::Vec3 pos) {
    SpawnParticles(effectType, pos, engine::Quat::Identity());
}
void EffectsController::SpawnVfx(EffectType effectType, engine::Quat rot) {
    SpawnParticles(effectType, engine::Vec3{}, rot);
}
void EffectsController::SpawnVfx(EffectType effectType, engine::Vec3 pos, engine::Quat rot) {
    SpawnParticles(effectType, pos, rot);
}

void EffectsController::SpawnParticles(EffectType effectType, engine::Vec3 pos, engine::Quat rot) {
    engine::SceneObject* templ = GetEffect(effectType);
    const float timeout = GetEffectTimeout(effectType);
    if (!templ) return;
    engine::ObjectPool* pool = engine::ObjectPool::Instance();
    if (!pool) return;
    // Return is called straight after Get with the time-out as its delay, so nothing here has to
    // keep track of the clone.
    if (engine::SceneObject* clone = pool->Get(templ, pos, rot)) pool->Return(clone, timeout);
}

// The first row of the type decides, even when its template is null; GetEffectTimeout scans in the
// same order, so both answers come from one row.
engine::SceneObject* EffectsController::GetEffect(EffectType effectType) {
    if (EffectsData* data = effectsData.Get())
        for (const VisualEffect& row : data->effectsArray)
            if (row.effectType == effectType) return row.templateObject.Get();
    return nullptr;
}

float EffectsController::GetEffectTimeout(EffectType effectType) {
    if (EffectsData* data = effectsData.Get())
        for (const VisualEffect& row : data->effectsArray)
            if (row.effectType == effectType) return row.timeout;
    return kDefaultEffectTimeout;
}
