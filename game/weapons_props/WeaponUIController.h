#pragma once
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

/// The weapons button's count display: the stored count with a shaking icon while weapons are
/// left, the advert offer "Get +5" when none are; shows the button only on levels that allow
/// weapons.
class WeaponUIController : public engine::Component {
    COMPONENT(WeaponUIController)
public:
    /// Count text.
    engine::Ref<engine::Text> Text;
    /// Caption ("Weapons" or "Get +5").
    engine::Ref<engine::Text> txtWeapon;
    /// Advert look, shown when the count is empty.
    engine::Ref<engine::SceneObject> OnAD;
    /// Count look.
    engine::Ref<engine::SceneObject> Currency;
    /// Icon that shakes while weapons are available.
    engine::Ref<engine::SceneObject> iconWeapons;
    engine::Ref<engine::SceneObject> btnWeapons;

    static void Reflect(engine::Reflector<WeaponUIController>& r);

    /// Refreshes the look from the stored count; an empty count closes the bar.
    void CheckState();
    /// Shows or hides the weapons button.
    void CheckForWeaponSpawning(bool state);

    void OnEnable() override;
    void OnDisable() override;

private:
    void StartIconAnim();
    void StopIconAnim();

    bool shaking_ = false;
    engine::Vec3 iconRest_;
    // Where the icon rests in its button, as laid out (the transform may not be laid out yet
    // when the first shake starts).
    bool restKnown_ = false;
    engine::Vec2 iconRestAnchored_;
};
