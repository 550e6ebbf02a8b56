/*
 * Reads a number from a text field on a button click and sends it out as an event. OnEnable hooks
 * the button and remembers both it and the listener id, and OnDisable undoes exactly that. Text
 * that does not parse sends nothing.
 */
#include "game/ragdoll/TestingHealthController.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/ui/Button.h"
#include "engine/ui/TextInput.h"
#include "game/core/EventManager.h"

REGISTER_COMPONENT(TestingHealthController);

namespace {
// The whole text as a finite number, surrounding blanks allowed; false for anything else.
bool ParseHealth(std::string_view text, float& out) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes a leading minus but no plus, so "+50" must lose its sign to read as 50.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses "50abc", where parsing stops after 50; isfinite refuses "inf" and
    // "nan", which from_chars accepts.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return false;
    out = value;
    return true;
}
}  // namespace

void TestingHealthController::Reflect(engine::Reflector<TestingHealthController>& r) {
    r.Field("txtHealth", &TestingHealthController::txtHealth);
    r.Field("btnEnterHealth", &TestingHealthController::btnEnterHealth);
}

void TestingHealthController::OnEnable() {
    engine::Button* button = btnEnterHealth.Get();
    if (!button) return;
    // Remembered separately so that OnDisable unhooks this button even if btnEnterHealth has
    // changed since.
    listeningTo_ = button;
    listener_ = button->onClick.AddListener([this] { EnterHealth(); });
}

void TestingHealthController::OnDisable() {
    // The listener lives on the button, which may outlive this panel.
    if (engine::Button* button = listeningTo_.Get()) button->onClick.RemoveListener(listener_);
    listeningTo_ = nullptr;
    listener_ = 0;
}

void TestingHealthController::EnterHealth() {
    const engine::TextInput* field = txtHealth.Get();
    float health = 0;
    if (field && ParseHealth(field->text, health)) EventManager::DoFireTestHealthChange(health);
}
