#pragma once
// The sound catalogue, loaded by the sounds controller from the asset "Sounds":
//   {"type": "SoundsData", "fields": {
//       "m_SoundEffectArray": [{"type": "KatanaHit", "clip": {"asset": "SfxKatanaHit"},
//                               "volume": 0.8, "pitch": 1}],
//       "m_MultiSoundEffectArray": [{"type": "BoneCrack", "clip": [{"asset": "SfxBoneCrack"}]}]}}
#include <string_view>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/reflect/Reflect.h"
#include "game/audio_fx/SoundType.h"

/// One catalogue row: a type's clip with its volume and pitch.
struct SoundEffect {
    SoundType type = SoundType::ObstaclesHit;
    engine::Ref<engine::AudioClip> clip;
    float volume = 1;
    float pitch = 1;

    static void Reflect(engine::Reflector<SoundEffect>& r) {
        r.Field("type", &SoundEffect::type);
        r.Field("clip", &SoundEffect::clip);
        r.Field("volume", &SoundEffect::volume, engine::FieldCheck::Between(0, 1));
        r.Field("pitch", &SoundEffect::pitch, engine::FieldCheck::Positive(3));
    }
};

/// A type with several clips, one picked at random per play.
struct MultiSoundEffect {
    SoundType type = SoundType::ObstaclesHit;
    std::vector<engine::Ref<engine::AudioClip>> clip;

    static void Reflect(engine::Reflector<MultiSoundEffect>& r) {
        r.Field("type", &MultiSoundEffect::type);
        r.Field("clip", &MultiSoundEffect::clip);
    }
};

/// The sound catalogue data asset.
class SoundsData : public engine::DataAsset {
    DATA_ASSET(SoundsData)
public:
    /// Resource name the catalogue is loaded from.
    static constexpr std::string_view kResource = "Sounds";
    std::vector<SoundEffect> m_SoundEffectArray;
    std::vector<MultiSoundEffect> m_MultiSoundEffectArray;

    static void Reflect(engine::Reflector<SoundsData>& r) {
        r.Field("m_SoundEffectArray", &SoundsData::m_SoundEffectArray);
        r.Field("m_MultiSoundEffectArray", &SoundsData::m_MultiSoundEffectArray);
    }
};
