#include "game/screens/ReplayButton.h"

#include "engine/core/Engine.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"

REGISTER_COMPONENT(ReplayButton);

void ReplayButton::Reflect(engine::Reflector<ReplayButton>& r) {
    r.Field("button", &ReplayButton::button);
    r.Method("Play", &ReplayButton::Play);
}

void ReplayButton::OnEnable() {
    EventManager::OnRagdollDie.Subscribe(this, &ReplayButton::Show);
    EventManager::OnLevelLoaded.Subscribe(this, &ReplayButton::Hide);
}

void ReplayButton::OnDisable() {
    EventManager::OnRagdollDie.Unsubscribe(this, &ReplayButton::Show);
    EventManager::OnLevelLoaded.Unsubscribe(this, &ReplayButton::Hide);
}

void ReplayButton::Show() {
    if (engine::SceneObject* b = button.Get()) b->SetActive(true);
}

void ReplayButton::Hide(const std::string&) {
    if (engine::SceneObject* b = button.Get()) b->SetActive(false);
}

void ReplayButton::Play() {
    if (engine::Engine::Exists()) engine::Engine::Current().Replay().RequestPlayback();
}
