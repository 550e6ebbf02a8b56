/*
 * Answers whether a widget can be operated now and whether it is selected; the selection itself
 * lives in EventSystem, which is told when the widget is disabled.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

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
