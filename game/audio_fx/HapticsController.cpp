/*
 * Lets a selection haptic through once enough frame time has built up. Update adds to hapticsTimer
 * and sets the shared canVibrate flag, which the static MediumHapticImpact checks before it plays
 * and zeroes the timer. The controller is reached through _instance, set in Awake or by a scene
 * search.
 */
#include "game/audio_fx/HapticsController.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/audio_fx/HapticImpact.h"

REGISTER_COMPONENT(HapticsController);

void HapticsController::Awake() {
    _instance = this;
    // A fresh controller has not timed its delay yet.
    canVibrate = false;
}

void HapticsController::Start() {
    hapticsTimer = 0;
}

void HapticsController::Update() {
    hapticsTimer += engine::Time::DeltaTime();
    // With the default delay of 0.5 and frames of 0.2 s, the timer reads 0.2, 0.4, 0.6, so the
    // third frame allows a haptic.
    canVibrate = hapticsTimer >= hapticsDelay;
}

void HapticsController::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

HapticsController* HapticsController::_hapticController() {
    if (HapticsController* live = _instance.Get(); live && !live->IsDestroying()) return live;
    if (!engine::Engine::Exists()) return nullptr;
    HapticsController* found = nullptr;
    engine::Engine::Current().Scenes().ForEach([&found](engine::Scene& scene) {
        if (!found) found = scene.FindObjectOfType<HapticsController>();
    });
    // A failed search stores null, so the next call searches again.
    _instance = found;
    return found;
}

void HapticsController::MediumHapticImpact() {
    HapticsController* controller = _hapticController();
    if (!controller || !canVibrate) return;
    HapticImpact::Impact(services::HapticFeedback::Selection);
    controller->hapticsTimer = 0;
}
