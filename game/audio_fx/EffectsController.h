#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "game/audio_fx/EffectType.h"
#include "game/audio_fx/EffectsData.h"
#include "game/helpers/Singleton.h"

namespace engine {
class SceneObject;
}

/// Spawns visual effects by type: a pooled clone of the type's template, returned to the pool
/// after the type's time-out. Reached through `EffectsController::Ins()`; the catalogue is the
/// data asset "Effects".
class EffectsController : public Kestrelan::Tools::Singleton<EffectsController> {
    COMPONENT(EffectsController)
public:
    /// The catalogue, loaded from "Effects" when the controller is created.
    engine::Ref<EffectsData> effectsData;

    static void Reflect(engine::Reflector<EffectsController>& r) { ReflectSingleton(r); }

    /// The live controller, without making one when there is none (unlike Ins()).
    static EffectsController* Existing();

    /// The effect at the world origin, unrotated.
    void SpawnVfx(EffectType effectType);
    /// The effect at `pos`, unrotated.
    void SpawnVfx(EffectType effectType, engine::Vec3 pos);
    /// The effect at the world origin, turned by `rot`.
    void SpawnVfx(EffectType effectType, engine::Quat rot);
    /// The effect at `pos`, turned by `rot`.
    void SpawnVfx(EffectType effectType, engine::Vec3 pos, engine::Quat rot);
    /// Places a pooled clone of the type's template; nothing for a type without a row.
    void SpawnParticles(EffectType effectType, engine::Vec3 pos, engine::Quat rot);

    /// The template of the type's first row, or null.
    engine::SceneObject* GetEffect(EffectType effectType);
    /// Seconds until the type's clone goes back to the pool; 3 without a row.
    float GetEffectTimeout(EffectType effectType);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<EffectsController> live_;
};
