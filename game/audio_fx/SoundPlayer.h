#pragma once

#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/audio_fx/SoundType.h"

/// Lets a scene object play its sound without code: on demand (PlaySound, from editor events)
/// or as looping music from its start.
class SoundPlayer : public engine::Component {
    COMPONENT(SoundPlayer)
public:
    SoundType soundType = SoundType::ObstaclesHit;
    /// Run when the object starts.
    engine::EditorEvent onStart;
    /// Plays `soundType` as music from the start.
    bool ContinousSoundPlayOnStart = false;

    static void Reflect(engine::Reflector<SoundPlayer>& r) {
        r.Field("soundType", &SoundPlayer::soundType);
        r.Field("onStart", &SoundPlayer::onStart);
        r.Field("ContinousSoundPlayOnStart", &SoundPlayer::ContinousSoundPlayOnStart);
        r.Method("ContinousSound", &SoundPlayer::ContinousSound);
        r.Method("PlaySound", &SoundPlayer::PlaySound);
    }

    /// Plays `soundType` looping on the music source.
    void ContinousSound();
    /// Plays `soundType` once, with a selection haptic tick.
    void PlaySound();

    void Start() override;
};
