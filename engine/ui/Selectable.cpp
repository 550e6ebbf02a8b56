/*
 * Interactability is worked out afresh on each call, and selection is held by the EventSystem, so
 * this class caches neither of them.
 */
#include "ui/Selectable.h"

#include "ui/CanvasGroup.h"
#include "ui/EventSystem.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && !IsDestroying() &&
           CanvasGroup::InteractableAt(Owner());
}

bool Selectable::IsSelected() const {
    return EventSystem::CurrentSelected() == this;
}

void Selectable::OnDisable() {
    EventSystem::DropSelection(this);
}

}  // namespace engine
