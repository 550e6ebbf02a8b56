#pragma once
// Base of the widgets the player operates (buttons, sliders, text inputs). A press on one
// selects it and a press anywhere else deselects it; typed text goes to the selected one.
#include <string_view>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Selectable : public Component, public PointerHandler {
public:
    /// The widget reacts to the pointer (it still blocks presses to what lies below when off).
    bool interactable = true;

    /// `interactable`, active and enabled, and allowed by every canvas group above it.
    bool IsInteractable() const;
    void SetInteractable(bool value) { interactable = value; }
    /// This is the event system's selected widget.
    bool IsSelected() const;

    /// Became the selected widget.
    virtual void OnSelect() {}
    /// Stopped being the selected widget.
    virtual void OnDeselect() {}
    /// Text typed this frame while selected ('\b' backspace, '\n' return).
    virtual void OnTextInput(std::string_view) {}

    /// A disabled widget drops the selection without OnDeselect.
    void OnDisable() override;

protected:
    Selectable() = default;
    /// The fields and methods every selectable authors.
    template <class T>
    static void ReflectSelectable(Reflector<T>& r) {
        r.Field("interactable", static_cast<bool T::*>(&Selectable::interactable));
        r.Method("SetInteractable", &Selectable::SetInteractable);
    }
};

}  // namespace engine
