/*
 * Takes part in the scene's run through the event hub. Awake has to come first, because it claims
 * Instance and OnEnable subscribes only the object that holds it. Start then raises the preload
 * event, which comes back to PreLoadGame through this object's own subscription.
 */
#include "game/core/GameManager.h"

#include "engine/core/Engine.h"
#include "game/ads/AdsManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"

REGISTER_COMPONENT(GameManager);

using Kestrelan::Tools::GlobalPrefs;

void GameManager::Awake() {
    engine::Time::SetTargetFrameRate(60);
    if (GameManager* other = Instance.Get(); other && other != this) {
        engine::Destroy(Owner());
        return;
    }
    Instance = this;
}

void GameManager::OnEnable() {
    // A duplicate on its way out must not listen.
    if (!IsTheInstance()) return;
    EventManager::OnDisableDrag.Subscribe(this, &GameManager::DragDisable);
    EventManager::OnPreLoadGame.Subscribe(this, &GameManager::PreLoadGame);
    EventManager::OnResetLevel.Subscribe(this, &GameManager::ReloadScene);
    subscribed_ = true;
}

void GameManager::OnDisable() {
    // The flag records that OnEnable really subscribed, so a duplicate that returned early there
    // has nothing to undo here.
    if (!subscribed_) return;
    EventManager::OnDisableDrag.Unsubscribe(this, &GameManager::DragDisable);
    EventManager::OnPreLoadGame.Unsubscribe(this, &GameManager::PreLoadGame);
    EventManager::OnResetLevel.Unsubscribe(this, &GameManager::ReloadScene);
    subscribed_ = false;
}

void GameManager::Start() {
    if (IsTheInstance()) EventManager::DoFirePreLoadGame();
}

void GameManager::PreLoadGame() {
    EventManager::DoFireUpdateCash(GlobalPrefs::CashAmount());
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

void GameManager::DragDisable(bool value) {
    // The flag is inverted: true deactivates the object, false activates it, and an empty
    // reference is skipped.
    if (engine::SceneObject* drag = DragRigidBetter.Get()) drag->SetActive(!value);
}

void GameManager::ReloadScene() {
    auto& scenes = engine::Engine::Current().Scenes();
    scenes.LoadScene(scenes.Active().BuildIndex());
}
