#include "audio_fx/EffectsController.h"

REGISTER_COMPONENT(EffectsController);

namespace {
// Time-out of a type without a catalogue row.
constexpr float kDefaultEffectTimeout = 3;
}  // namespace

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

void EffectsController::SpawnParticles(EffectType /*effectType*/, engine::Vec3 /*pos*/,
                                       engine::Quat /*rot*/) {}

engine::SceneObject* EffectsController::GetEffect(EffectType /*effectType*/) {
    return nullptr;
}

float EffectsController::GetEffectTimeout(EffectType /*effectType*/) {
    return kDefaultEffectTimeout;
}
