/*
 * Toggles the weapon bar with paired fade and scale tweens. OnTapped uses isOpen to choose between
 * TurnOn and TurnOff, and the OnCloseWeaponScroll event also leads to TurnOff while the component
 * is enabled. With no weapons left, TurnOn shows an advert and returns before touching the bar.
 */
#include "game/weapons_props/PowerUpUIHandler.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/RewardedAd.h"

REGISTER_COMPONENT(PowerUpUIHandler);

using Kestrelan::Tools::GlobalPrefs;

void PowerUpUIHandler::Reflect(engine::Reflector<PowerUpUIHandler>& r) {
    r.Field("canvasGroup", &PowerUpUIHandler::canvasGroup);
    r.Field("fadeInDur", &PowerUpUIHandler::fadeInDur, engine::FieldCheck::Between(0, 60));
    r.Field("fadeOutDur", &PowerUpUIHandler::fadeOutDur, engine::FieldCheck::Between(0, 60));
    r.Field("rectTransform", &PowerUpUIHandler::rectTransform);
    r.Method("OnTapped", &PowerUpUIHandler::OnTapped);
}

void PowerUpUIHandler::OnEnable() {
    EventManager::OnCloseWeaponScroll.Subscribe(this, &PowerUpUIHandler::TurnOff);
}

void PowerUpUIHandler::OnDisable() {
    // Pairs with OnEnable, so the event does not keep calling a disabled component.
    EventManager::OnCloseWeaponScroll.Unsubscribe(this, &PowerUpUIHandler::TurnOff);
}

void PowerUpUIHandler::OnTapped() {
    if (isOpen) {
        isOpen = false;
        TurnOff();
        return;
    }
    isOpen = true;
    TurnOn();
}

void PowerUpUIHandler::TurnOn() {
    if (GlobalPrefs::GetWeaponCount() <= 0) {
        RewardedAd::Show("weapons", [](bool rewarded) {
            if (!rewarded) return;
            // The refill waits half a second after a rewarded advert and sets the count to 5; it
            // does not add to it.
            engine::Tweens::DelayedCall(0.5f, [] { GlobalPrefs::SetWeaponCount(kRefillCount); });
        });
        return;
    }
    engine::CanvasGroup* group = canvasGroup.Get();
    engine::RectTransform* panel = rectTransform.Get();
    if (!panel) return;
    engine::Tweens::Kill(panel->Owner());
    if (group) {
        // A closing fade left running would pull alpha back to 0 and then hide the panel that was
        // just reopened.
        engine::Tweens::Kill(group);
        group->alpha = 0;
    }
    panel->Owner()->SetActive(true);
    if (group) engine::Tweens::Fade(*group, 1.f, fadeInDur);
    // The tween is tagged with the panel's object because that is the key both methods pass to
    // Kill.
    engine::Tweens::Scale(panel->GetTransform(), engine::Vec3{1, 1, 1}, fadeInDur)
        .SetTarget(panel->Owner());
}

void PowerUpUIHandler::TurnOff() {
    // Also cleared here because the close event bypasses OnTapped; otherwise the next tap would
    // try to close a closed bar.
    isOpen = false;
    engine::CanvasGroup* group = canvasGroup.Get();
    engine::RectTransform* panel = rectTransform.Get();
    if (!panel) return;
    engine::Tweens::Kill(panel->Owner());
    engine::Tweens::Scale(panel->GetTransform(), engine::Vec3{0.1f, 1, 1}, fadeOutDur)
        .SetTarget(panel->Owner());
    engine::Ref<engine::SceneObject> panelObject(panel->Owner());
    auto hide = [panelObject] {
        if (panelObject) panelObject->SetActive(false);
    };
    // With no group there is no fade to wait for, so the panel is hidden at once.
    if (!group) {
        hide();
        return;
    }
    engine::Tweens::Kill(group);
    // Hiding hangs on the fade, which lasts as long as the shrink, so the panel stays visible
    // until both are done.
    engine::Tweens::Fade(*group, 0.f, fadeOutDur).OnComplete(hide);
}
