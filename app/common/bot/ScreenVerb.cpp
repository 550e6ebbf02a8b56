#include "app/common/bot/ScreenVerb.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/screens/RewardedAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace {
// Real seconds between two clicks: screens animate and close with delays of about a second.
constexpr double kClickGap = 1.2;
}  // namespace

engine::Button* ScreenVerb::FindButton(std::string_view name) {
    for (engine::Button* b : engine::Engine::Current().Scenes().Active().FindObjectsOfType<engine::Button>())
        if (b->Owner()->Name() == name && b->Owner()->ActiveInHierarchy() && b->IsInteractable()) return b;
    return nullptr;
}

bool ScreenVerb::IsShown(std::string_view name) {
    for (engine::RectTransform* r : engine::Engine::Current().Scenes().Active().FindObjectsOfType<engine::RectTransform>())
        if (r->Owner()->Name() == name && r->Owner()->ActiveInHierarchy()) return true;
    return false;
}

bool ScreenVerb::OverInterface(engine::Vec2 screenPoint) {
    return !engine::EventSystem::RaycastAll(screenPoint).empty();
}

bool ScreenVerb::Click(engine::Input& input, engine::Button* button) {
    if (!button || engine::Time::RealNow() < nextClick_) return true;
    auto* rect = button->GetComponent<engine::RectTransform>();
    if (!rect) return true;
    at_ = rect->ScreenRect().Center();
    input.InjectPointerDown(at_);
    releasePending_ = true;
    nextClick_ = engine::Time::RealNow() + kClickGap;
    ++clicks_;
    return true;
}

bool ScreenVerb::Press(engine::Input& input, std::string_view name) {
    engine::Button* b = FindButton(name);
    return b && Click(input, b);
}

bool ScreenVerb::Step(engine::Input& input) {
    if (releasePending_) {
        input.InjectPointerUp(at_);
        releasePending_ = false;
        return true;
    }
    if (IsShown("Rate")) return Click(input, FindButton("Star3"));
    if (IsShown("BossOffer")) {
        // Play when an advert would pay for it, otherwise decline once the button shows.
        if (RewardedAds::IsLoaded()) return Click(input, FindButton("BtnPlay"));
        return Click(input, FindButton("BtnNoThanks"));
    }
    if (IsShown("Win")) {
        if (engine::Button* b = FindButton("BtnContinue")) return Click(input, b);
        return true;
    }
    // A panel the bot never opens on purpose, opened by a tap that met its HUD button: closed, as
    // a player would, instead of covering the level for good.
    for (const char* panel : {"Settings", "CrossPromo", "Shop"})
        if (IsShown(panel)) return Click(input, FindButton("BtnClose"));
    return false;
}
