/*
 * Pointer clicks and direct calls both end in Press, whose interactable check gates onClick; a
 * click that ScrollRect swallows stops before it.
 */
#include "engine/ui/Button.h"

#include "engine/ui/ScrollRect.h"

namespace engine {

REGISTER_COMPONENT(Button);

void Button::Reflect(Reflector<Button>& r) {
    ReflectSelectable(r);
    r.Field("onClick", &Button::onClick);
    r.Method("Press", &Button::Press);
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!ScrollRect::SwallowsClick()) Press();
}

}  // namespace engine
