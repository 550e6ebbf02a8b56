#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Hides a list of HUD buttons while the hub says buttons are off (the boss offer).
class ButtonDisabler : public engine::Component {
    COMPONENT(ButtonDisabler)
public:
    std::vector<engine::Ref<engine::SceneObject>> BtnsToDisable;

    static void Reflect(engine::Reflector<ButtonDisabler>& r) {
        r.Field("BtnsToDisable", &ButtonDisabler::BtnsToDisable);
    }

    void OnEnable() override;
    void OnDisable() override;
    /// Every listed object becomes active exactly when `value` is false.
    void ChangeState(bool value);
};
