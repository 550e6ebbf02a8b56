/*
 * Keeps the weapons button in step with the count stored in GlobalPrefs. CheckState runs on
 * enabling and at each count event, chooses between the empty and the stocked look, and starts or
 * stops the icon's shake to match. StartIconAnim and StopIconAnim share shaking_ and the saved
 * rest place, so a shake is started once and its end puts the icon back. A separate event switches
 * the whole button on or off.
 */
#include "game/weapons_props/WeaponUIController.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"

REGISTER_COMPONENT(WeaponUIController);

using Kestrelan::Tools::GlobalPrefs;

void WeaponUIController::Reflect(engine::Reflector<WeaponUIController>& r) {
    r.Field("Text", &WeaponUIController::Text);
    r.Field("txtWeapon", &WeaponUIController::txtWeapon);
    r.Field("OnAD", &WeaponUIController::OnAD);
    r.Field("Currency", &WeaponUIController::Currency);
    r.Field("iconWeapons", &WeaponUIController::iconWeapons);
    r.Field("btnWeapons", &WeaponUIController::btnWeapons);
}

void WeaponUIController::OnEnable() {
    EventManager::OnUpdateWeaponCount.Subscribe(this, &WeaponUIController::CheckState);
    EventManager::checkWeaponSpawning.Subscribe(this, &WeaponUIController::CheckForWeaponSpawning);
    // CheckState writes the number only when it is above zero, so this line is what shows a 0 on
    // enabling.
    if (engine::Text* t = Text.Get()) t->text = std::to_string(GlobalPrefs::GetWeaponCount());
    CheckState();
}

void WeaponUIController::OnDisable() {
    EventManager::OnUpdateWeaponCount.Unsubscribe(this, &WeaponUIController::CheckState);
    EventManager::checkWeaponSpawning.Unsubscribe(this,
                                                  &WeaponUIController::CheckForWeaponSpawning);
    // The shake loops without end, so disabling has to stop it; the next OnEnable starts it again
    // if weapons are left.
    StopIconAnim();
}

void WeaponUIController::CheckState() {
    const int count = GlobalPrefs::GetWeaponCount();
    // A negative count is treated as empty too.
    if (count <= 0) {
        if (engine::SceneObject* o = OnAD.Get()) o->SetActive(true);
        if (engine::SceneObject* o = Currency.Get()) o->SetActive(false);
        StopIconAnim();
        if (engine::Text* t = txtWeapon.Get()) t->text = "Get +5";
        EventManager::DoFireOnCloseWeaponScroll();
        return;
    }
    if (engine::SceneObject* o = OnAD.Get()) o->SetActive(false);
    if (engine::SceneObject* o = Currency.Get()) o->SetActive(true);
    StartIconAnim();
    if (engine::Text* t = txtWeapon.Get()) t->text = "Weapons";
    if (engine::Text* t = Text.Get()) t->text = std::to_string(count);
}

void WeaponUIController::CheckForWeaponSpawning(bool state) {
    if (engine::SceneObject* o = btnWeapons.Get()) o->SetActive(state);
}

void WeaponUIController::StartIconAnim() {
    engine::SceneObject* icon = iconWeapons.Get();
    // One shake at a time: every count change would otherwise stack another endless one.
    if (!icon || shaking_) return;
    shaking_ = true;
    iconRest_ = icon->GetTransform().LocalPosition();
    // The local position above is taken anew at every start, but the anchored place is taken once:
    // restKnown_ is never cleared, so the place found at the first shake serves every later stop.
    if (engine::RectTransform* rt = engine::RectTransform::Of(*icon); rt && !restKnown_) {
        iconRestAnchored_ = rt->anchoredPosition;
        restKnown_ = true;
    }
    engine::Tweens::ShakePosition(icon->GetTransform(), 1.f, 3.f, 12, 90.f, false)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true)
        .SetTarget(icon);
}

void WeaponUIController::StopIconAnim() {
    engine::SceneObject* icon = iconWeapons.Get();
    // CheckState asks for a stop at every empty count, even when no shake ever ran; without this
    // test the icon would then be moved to a rest place that was never saved.
    if (!icon || !shaking_) return;
    shaking_ = false;
    // Finds the shake by the target given to it in StartIconAnim. It has to end before the icon is
    // put back, or it would move the icon away again.
    engine::Tweens::Kill(icon);
    // Back where it rests, not wherever the shake left it. A laid-out icon goes back by its
    // anchored place: the layout takes the shaken transform in first, then the rest place.
    if (engine::RectTransform* rt = engine::RectTransform::Of(*icon); rt && restKnown_) {
        engine::Canvas::ForceUpdateCanvases();
        rt->anchoredPosition = iconRestAnchored_;
        return;
    }
    // Reached by an icon without a RectTransform, which has no anchored place to return to.
    icon->GetTransform().SetLocalPosition(iconRest_);
}
