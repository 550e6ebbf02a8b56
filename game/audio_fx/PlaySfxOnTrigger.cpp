/*
 * A per-frame timer arms the trigger; an entering object with the right joint plays the sound and
 * restarts the timer.
 */
#include "game/audio_fx/PlaySfxOnTrigger.h"

#include "engine/core/Time.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Joints.h"
#include "engine/scene/SceneObject.h"
#include "game/audio_fx/SoundsController.h"

REGISTER_COMPONENT(PlaySfxOnTrigger);

void PlaySfxOnTrigger::Update() {
    sfxTimer += engine::Time::DeltaTime();
    canPlaySfx = delay <= sfxTimer;
}

void PlaySfxOnTrigger::OnTriggerEnter(engine::Collider* other) {
    engine::SceneObject* go = other ? other->Owner() : nullptr;
    // The ConfigurableJoint is what identifies a limb; other objects neither play nor restart the
    // cooldown.
    if (!go || !go->GetComponent<engine::ConfigurableJoint>() || !canPlaySfx) return;
    SoundsController::PlaySound(soundType);
    sfxTimer = 0;
}
