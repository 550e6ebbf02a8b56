#include "game/screens/ReplayButton.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "game/core/EventManager.h"

REGISTER_COMPONENT(ReplayButton);

namespace {
engine::ReplayRecorder* Recorder() {
    return engine::Engine::Exists() ? &engine::Engine::Current().Replay() : nullptr;
}
}  // namespace

void ReplayButton::Reflect(engine::Reflector<ReplayButton>& r) {
    r.Field("button", &ReplayButton::button);
    r.Method("Play", &ReplayButton::Play);
}

void ReplayButton::OnEnable() {
    EventManager::OnRagdollDie.Subscribe(this, &ReplayButton::Died);
    EventManager::OnLevelLoaded.Subscribe(this, &ReplayButton::Hide);
    EventManager::OnLevelComplete.Subscribe(this, &ReplayButton::Won);
    // Enabled as the next level's scene loads, before its first frame is recorded: the won
    // level's recording is held from here.
    engine::ReplayRecorder* rec = Recorder();
    if (rec && rec->KeptForNextLevel() && !holding_) {
        rec->KeepForNextLevel(false);
        rec->Pause(true);
        holding_ = true;
        Show();
    }
}

void ReplayButton::OnDisable() {
    EventManager::OnRagdollDie.Unsubscribe(this, &ReplayButton::Died);
    EventManager::OnLevelLoaded.Unsubscribe(this, &ReplayButton::Hide);
    EventManager::OnLevelComplete.Unsubscribe(this, &ReplayButton::Won);
    // Hidden under a menu, or the scene reloading before the level was touched: the replay
    // stays for when the HUD is back.
    if (holding_) LetGo(true);
}

void ReplayButton::LetGo(bool keep) {
    holding_ = false;
    if (engine::ReplayRecorder* rec = Recorder()) {
        rec->Pause(false);
        rec->KeepForNextLevel(keep);
    }
}

void ReplayButton::Update() {
    if (!holding_ || !engine::Input::GetMouseButtonDown(0) ||
        engine::EventSystem::IsPointerOverGameObject())
        return;
    // The new level is touched: its own recording starts now, without the won level's end.
    LetGo(false);
    if (engine::ReplayRecorder* rec = Recorder()) rec->Clear();
    if (engine::SceneObject* b = button.Get()) b->SetActive(false);
}

void ReplayButton::Show() {
    if (engine::SceneObject* b = button.Get()) b->SetActive(true);
}

void ReplayButton::Died() {
    if (engine::ReplayRecorder* rec = Recorder()) rec->MarkDeath();
    Show();
}

void ReplayButton::Hide(const std::string&) {
    if (holding_) return;
    if (engine::SceneObject* b = button.Get()) b->SetActive(false);
}

void ReplayButton::Won(bool) {
    if (engine::ReplayRecorder* rec = Recorder()) rec->KeepForNextLevel(true);
}

void ReplayButton::Play() {
    if (engine::ReplayRecorder* rec = Recorder()) rec->RequestPlayback();
}
