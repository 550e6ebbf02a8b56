/*
 * Edits a UTF-8 string from batches of typed text and mirrors it into a label. Selection turns
 * focus on, and OnTextInput ignores input without it. Bytes are grouped into whole characters
 * before they are tested, added or removed, so the limit counts characters, not bytes. Display
 * runs before onValueChanged, so listeners find the label already up to date.
 */
#include "engine/ui/TextInput.h"

#include "engine/ui/EventSystem.h"

namespace engine {

REGISTER_COMPONENT(TextInput);

void TextInput::Reflect(Reflector<TextInput>& r) {
    ReflectSelectable(r);
    r.Field("text", &TextInput::text);
    r.Field("characterLimit", &TextInput::characterLimit);
    r.Field("textComponent", &TextInput::textComponent);
    r.Field("onValueChanged", &TextInput::onValueChanged);
    r.Field("onEndEdit", &TextInput::onEndEdit);
    r.Method("SetText", &TextInput::SetText);
}

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts starting bytes, so "é", two bytes long, counts once.
size_t CountCharacters(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Bytes of the UTF-8 character starting at s[i] (1 for a stray byte).
size_t CharacterLength(std::string_view s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && IsContinuation(s[i + n])) ++n;
    return n;
}

void RemoveLastCharacter(std::string& s) {
    while (!s.empty() && IsContinuation(s.back())) s.pop_back();
    if (!s.empty()) s.pop_back();
}
}  // namespace

// Needs a non-empty `character`. Control codes below 0x20 and 0x7f are refused; the unsigned cast
// lets the lead bytes of multi-byte characters, 0x80 and up, pass.
bool TextInput::Accepts(std::string_view character) const {
    if (characterLimit > 0 && CountCharacters(text) >= static_cast<size_t>(characterLimit))
        return false;
    return static_cast<unsigned char>(character[0]) >= 0x20 && character[0] != 0x7f;
}

void TextInput::SetText(std::string value) {
    if (characterLimit > 0) {
        size_t kept = 0, chars = 0;
        // Advances by whole characters so that the cut can't split one: with a limit of 2, "aéb"
        // keeps 1 + 2 = 3 bytes.
        while (kept < value.size() && chars < static_cast<size_t>(characterLimit)) {
            kept += CharacterLength(value, kept);
            ++chars;
        }
        value.resize(kept);
    }
    // Compared after the cut, so a value that differs only beyond the limit raises no event.
    if (value == text) return;
    text = std::move(value);
    Display();
    onValueChanged.Invoke(text);
}

void TextInput::OnSelect() {
    if (IsInteractable()) focused_ = true;
}

void TextInput::OnDeselect() {
    if (!focused_) return;
    // Cleared before the call, so a second OnDeselect from inside a listener doesn't report the
    // end twice.
    focused_ = false;
    onEndEdit.Invoke(text);
}

void TextInput::OnDisable() {
    // With focus gone first, a later OnDeselect returns without calling onEndEdit.
    focused_ = false;
    Selectable::OnDisable();
}

void TextInput::OnTextInput(std::string_view typed) {
    if (!focused_) return;
    bool changed = false;
    for (size_t i = 0; i < typed.size();) {
        const size_t n = CharacterLength(typed, i);
        const std::string_view ch = typed.substr(i, n);
        i += n;
        if (ch == "\n" || ch == "\r") {
            // Reports the pending change before the edit ends. Anything after the line break is
            // dropped: "ab\ncd" adds only "ab".
            if (changed) {
                Display();
                onValueChanged.Invoke(text);
            }
            EventSystem::SetSelected(nullptr);  // ends the edit
            return;
        }
        if (ch == "\b") {
            if (text.empty()) continue;
            RemoveLastCharacter(text);
            changed = true;
        } else if (Accepts(ch)) {
            text += ch;
            changed = true;
        }
    }
    if (!changed) return;
    Display();
    onValueChanged.Invoke(text);
}

void TextInput::Display() {
    if (Text* label = textComponent.Get()) label->text = text;
}

}  // namespace engine
