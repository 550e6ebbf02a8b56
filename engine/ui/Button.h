#pragma once
// A button: a press and a release on it (the pointer still over it) clicks it.
#include "engine/events/EditorEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
    COMPONENT(Button)
public:
    /// Called on every click: the authored entries, then code listeners (AddListener).
    EditorEvent onClick;

    static void Reflect(Reflector<Button>& r);

    /// Clicks as the pointer would: onClick, when interactable.
    void Press();
    /// A release that ends a scroll-view drag does not click.
    void OnPointerClick(const PointerEventData&) override;
};

}  // namespace engine
