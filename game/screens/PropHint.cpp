/*
 * Shows a one-time line about a prop in the level. After the delay, Update looks at the scene once
 * and either stays idle for good or shows a single hint, which then ends by timeout or by a drag.
 * An empty showing_ means no hint is up, and both Update and OnDrag rely on it.
 */
#include "game/screens/PropHint.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/weapons_props/HangmanLever.h"
#include "game/weapons_props/IgnitionPowder.h"
#include "game/weapons_props/MatchStick.h"
#include "game/weapons_props/WallSpikesLever.h"

REGISTER_COMPONENT(PropHint);

using Kestrelan::Tools::GlobalPrefs;

void PropHint::Reflect(engine::Reflector<PropHint>& r) {
    r.Field("hint", &PropHint::hint);
    r.Field("txtHint", &PropHint::txtHint);
    r.Field("delay", &PropHint::delay, engine::FieldCheck::Between(0, 60));
    r.Field("showSeconds", &PropHint::showSeconds, engine::FieldCheck::Between(0, 60));
}

// The names must match those in UnexplainedKind, since an unknown one gives an empty line.
const char* PropHint::TextFor(const std::string& kind) {
    if (kind == "Lever") return "Pull the lever to spring the trap!";
    if (kind == "Match") return "Drag the match onto the rocket to light it!";
    if (kind == "Torch") return "Drag the torch to the fireworks to light them!";
    return "";
}

std::string PropHint::UnexplainedKind() {
    if (!engine::Engine::Exists()) return {};
    const engine::Scene& scene = engine::Engine::Current().Scenes().Active();
    const bool lever =
        scene.FindObjectOfType<HangmanLever>() || scene.FindObjectOfType<WallSpikesLever>();
    const bool match = scene.FindObjectOfType<MatchStick>() != nullptr;
    const bool torch = scene.FindObjectOfType<IgnitionPowder>() != nullptr;
    // The first match wins. With an unexplained lever and match in one level, the lever is
    // explained now and the match waits for a later look.
    for (const auto& [kind, present] :
         {std::pair<const char*, bool>{"Lever", lever}, {"Match", match}, {"Torch", torch}})
        if (present && !GlobalPrefs::PropHintShown(kind)) return kind;
    return {};
}

void PropHint::OnEnable() {
    EventManager::OnDragging.Subscribe(this, &PropHint::OnDrag);
}

void PropHint::OnDisable() {
    EventManager::OnDragging.Unsubscribe(this, &PropHint::OnDrag);
}

void PropHint::Update() {
    // Unscaled time keeps the delay and the display time running when the game's time scale
    // changes.
    const float dt = engine::Time::UnscaledDeltaTime();
    if (!looked_) {
        elapsed_ += dt;
        if (elapsed_ < delay) return;
        // Never cleared again, so this component searches the scene once at most, even when it
        // finds nothing.
        looked_ = true;
        showing_ = UnexplainedKind();
        if (showing_.empty()) return;
        // Remembered as soon as it shows: a restart or a quit does not bring it back.
        GlobalPrefs::PropHintShown(showing_, true);
        if (engine::Text* t = txtHint.Get()) t->text = TextFor(showing_);
        if (engine::SceneObject* h = hint.Get()) h->SetActive(true);
        shownFor_ = 0;
        return;
    }
    if (showing_.empty()) return;
    shownFor_ += dt;
    if (shownFor_ >= showSeconds) Hide();
}

void PropHint::OnDrag(engine::RigidBody*) {
    // A drag already under way when it shows leaves it up long enough to be read.
    if (!showing_.empty() && shownFor_ >= kReadSeconds) Hide();
}

void PropHint::Hide() {
    // Clearing the kind also stops the timer in Update and makes further drags do nothing.
    showing_.clear();
    if (engine::SceneObject* h = hint.Get()) h->SetActive(false);
}
