#pragma once
#include "engine/events/EditorEvent.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "game/weapons_props/WeaponType.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

/// One button of the weapon bar: choosing it pops its icon up, highlights it and arms weapon
/// mode for its weapon; choosing another button resets it.
class WeaponUI : public engine::Component {
    COMPONENT(WeaponUI)
public:
    /// The icon that pops up when chosen.
    engine::Ref<engine::SceneObject> ObjectToAnimate;
    /// Highlight shown while this weapon is chosen.
    engine::Ref<engine::SceneObject> Holder;
    engine::Ref<engine::Button> Btn;
    /// The weapon this button arms.
    ::WeaponType WeaponType = ::WeaponType::none;
    float scaleUpAmount = 1.2f;
    /// Icon lift when chosen, interface units.
    float moveUpAmount = 20;
    /// Seconds of the pop and of the reset.
    float animationDuration = 0.5f;
    engine::Vec3 originalScale{1, 1, 1};
    engine::Vec3 originalPosition;

    static void Reflect(engine::Reflector<WeaponUI>& r);

    /// Click: reset every button, pop this one, arm its weapon.
    void OnBtnTapped();
    /// Hides the highlight and brings the icon back.
    void ResetWeaponAnim();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    bool started_ = false;
    engine::ListenerId listener_ = 0;
};
