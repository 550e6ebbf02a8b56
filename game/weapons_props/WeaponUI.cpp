/*
 * Animates one weapon button and announces which weapon was picked. A tap raises the disable
 * event, which every enabled button answers with ResetWeaponAnim, and then shows its own holder
 * and pops its own icon. Both animations aim at values derived from the rest pose saved in Start,
 * not from wherever the icon is at that moment.
 */
#include "game/weapons_props/WeaponUI.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"

REGISTER_COMPONENT(WeaponUI);

void WeaponUI::Reflect(engine::Reflector<WeaponUI>& r) {
    r.Field("ObjectToAnimate", &WeaponUI::ObjectToAnimate);
    r.Field("Holder", &WeaponUI::Holder);
    r.Field("Btn", &WeaponUI::Btn);
    r.Field("WeaponType", &WeaponUI::WeaponType);
    r.Field("scaleUpAmount", &WeaponUI::scaleUpAmount, engine::FieldCheck::Positive(10));
    r.Field("moveUpAmount", &WeaponUI::moveUpAmount);
    r.Field("animationDuration", &WeaponUI::animationDuration, engine::FieldCheck::Positive(60));
}

void WeaponUI::OnEnable() {
    EventManager::OnDisableWeaponBtnAnim.Subscribe(this, &WeaponUI::ResetWeaponAnim);
    // The listener holds a Ref and tests it, so a click that comes after this component is gone
    // does nothing.
    engine::Ref<WeaponUI> self(this);
    if (engine::Button* b = Btn.Get())
        listener_ = b->onClick.AddListener([self] {
            if (self) self->OnBtnTapped();
        });
}

void WeaponUI::OnDisable() {
    EventManager::OnDisableWeaponBtnAnim.Unsubscribe(this, &WeaponUI::ResetWeaponAnim);
    // OnEnable adds a listener every time, so without this removal a re-enabled button would
    // handle each tap twice.
    if (engine::Button* b = Btn.Get()) b->onClick.RemoveListener(listener_);
    listener_ = 0;
    ResetWeaponAnim();
}

void WeaponUI::Start() {
    if (engine::SceneObject* icon = ObjectToAnimate.Get()) {
        originalScale = icon->GetTransform().LocalScale();
        originalPosition = icon->GetTransform().LocalPosition();
    }
    started_ = true;
}

void WeaponUI::OnBtnTapped() {
    // This button is subscribed too, so the event has to come first: raised later, it would undo
    // the pop.
    EventManager::DoFireOnDisableWeaponBtnAnim();
    if (engine::SceneObject* holder = Holder.Get()) holder->SetActive(true);
    if (engine::SceneObject* icon = ObjectToAnimate.Get()) {
        // The reset just started is moving the same icon; it is killed so that the two animations
        // do not compete.
        engine::Tweens::Kill(icon);
        engine::Transform& t = icon->GetTransform();
        // Scaling from the saved size keeps repeated taps from adding up: at rest scale 1 and the
        // default 1.2, a second tap aims at 1.2 again, not 1.44.
        engine::Tweens::Scale(t, originalScale * scaleUpAmount, animationDuration)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(icon);
        engine::Tweens::LocalMoveY(t, originalPosition.y + moveUpAmount, animationDuration)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(icon);
    }
    EventManager::DoFireActivateWeapon(true, WeaponType);
}

void WeaponUI::ResetWeaponAnim() {
    // The highlight needs no rest pose, so it is hidden even before Start has run.
    if (engine::SceneObject* holder = Holder.Get()) holder->SetActive(false);
    // Before Start the icon's rest pose is not known yet, and it has not moved.
    if (!started_) return;
    if (engine::SceneObject* icon = ObjectToAnimate.Get()) {
        engine::Tweens::Kill(icon);
        engine::Transform& t = icon->GetTransform();
        engine::Tweens::Scale(t, originalScale, animationDuration)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(icon);
        engine::Tweens::LocalMoveY(t, originalPosition.y, animationDuration)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(icon);
    }
}
