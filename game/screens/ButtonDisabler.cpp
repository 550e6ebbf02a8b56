/*
 * Shows or hides a list of objects each time the disable-buttons event fires, listening only while
 * enabled and skipping empty references in the list.
 */
#include "game/screens/ButtonDisabler.h"

#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"

REGISTER_COMPONENT(ButtonDisabler);

void ButtonDisabler::OnEnable() {
    EventManager::OnDisableBtns.Subscribe(this, &ButtonDisabler::ChangeState);
}

void ButtonDisabler::OnDisable() {
    EventManager::OnDisableBtns.Unsubscribe(this, &ButtonDisabler::ChangeState);
}

void ButtonDisabler::ChangeState(bool value) {
    for (auto& b : BtnsToDisable)
        if (engine::SceneObject* o = b.Get()) o->SetActive(!value);
}
