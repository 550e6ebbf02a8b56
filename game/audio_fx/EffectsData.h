#pragma once
// The effects catalogue, loaded by the effects controller from the asset "Effects":
//   {"type": "EffectsData", "fields": {"effectsArray": [
//       {"effectType": "TNT", "template": {"prefab": "FxTNT"}, "timeout": 2}]}}
#include <string_view>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "game/audio_fx/EffectType.h"

/// One catalogue row: the template cloned for a type and how long its clone stays out.
struct VisualEffect {
    EffectType effectType = EffectType::Nill;
    /// The template object to clone (authored as "template").
    engine::Ref<engine::SceneObject> templateObject;
    /// Seconds until the clone goes back to the pool.
    float timeout = 3;

    static void Reflect(engine::Reflector<VisualEffect>& r) {
        r.Field("effectType", &VisualEffect::effectType);
        r.Field("template", &VisualEffect::templateObject);
        r.Field("timeout", &VisualEffect::timeout, engine::FieldCheck::Positive(60));
    }
};

/// The effects catalogue data asset.
class EffectsData : public engine::DataAsset {
    DATA_ASSET(EffectsData)
public:
    /// Resource name the catalogue is loaded from.
    static constexpr std::string_view kResource = "Effects";
    std::vector<VisualEffect> effectsArray;

    static void Reflect(engine::Reflector<EffectsData>& r) {
        r.Field("effectsArray", &EffectsData::effectsArray);
    }
};
