#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/audio_fx/SoundType.h"

/// Plays its sound when a ragdoll limb enters its trigger volume, at most once per `delay`
/// (every limb entering before the next frame plays).
class PlaySfxOnTrigger : public engine::Component {
    COMPONENT(PlaySfxOnTrigger)
public:
    /// Seconds between plays.
    float delay = 0.5f;
    /// Seconds since the last play.
    float sfxTimer = 0;
    /// The cooldown has run out (refreshed once per frame).
    bool canPlaySfx = false;
    SoundType soundType = SoundType::ObstaclesHit;

    static void Reflect(engine::Reflector<PlaySfxOnTrigger>& r) {
        r.Field("delay", &PlaySfxOnTrigger::delay);
        r.Field("soundType", &PlaySfxOnTrigger::soundType);
    }

    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
};
