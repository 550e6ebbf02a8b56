/*
 * Plays a sound for objects entering a trigger, with a cooldown timed in Update and restarted by
 * each sound played.
 */
#include "audio_fx/PlaySfxOnTrigger.h"

#include "audio_fx/SoundsController.h"
#include "core/Time.h"
#include "physics/components/Collider.h"
#include "physics/components/Joints.h"
#include "scene/SceneObject.h"

REGISTER_COMPONENT(PlaySfxOnTrigger);

void PlaySfxOnTrigger::Update() {
    sfxTimer += engine::Time::DeltaTime();
    canPlaySfx = delay <= sfxTimer;
}

void PlaySfxOnTrigger::OnTriggerEnter(engine::Collider* other) {
    engine::SceneObject* go = other ? other->Owner() : nullptr;
    // A ConfigurableJoint is what marks an object as a limb; other objects neither play the sound
    // nor restart the cooldown.
    if (!go || !go->GetComponent<engine::ConfigurableJoint>() || !canPlaySfx) return;
    SoundsController::PlaySound(soundType);
    sfxTimer = 0;
}
