#pragma once
// A one-line text entry. A press on it selects it and starts editing; typed text is added to
// `text` ('\b' removes the last character); the return key, a press elsewhere or another
// selection ends the edit and calls onEndEdit with the text.
#include <string>

#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class TextInput : public Selectable {
    COMPONENT(TextInput)
public:
    /// The entered text (UTF-8).
    std::string text;
    /// Most characters accepted; 0 for no limit.
    int characterLimit = 0;
    /// The label that shows `text`, kept in step after every change and late in each frame.
    Ref<Text> textComponent;
    /// Called with the text after every change by typing or SetText.
    EditorEvent1<std::string> onValueChanged;
    /// Called with the text when an edit ends.
    EditorEvent1<std::string> onEndEdit;

    static void Reflect(Reflector<TextInput>& r);

    /// Editing: selected and taking typed text.
    bool IsFocused() const { return focused_; }
    /// Replaces the text (cut to the limit); onValueChanged when it changed.
    void SetText(std::string value);

    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view typed) override;
    void OnEnable() override { Display(); }
    void OnDisable() override;
    void LateUpdate() override { Display(); }

private:
    void Display();
    bool Accepts(std::string_view character) const;

    bool focused_ = false;
};

}  // namespace engine
