#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Switches dragging off in scenes or levels that must not have it.
class TurnOffDrag : public engine::Component {
    COMPONENT(TurnOffDrag)
public:
    static void Reflect(engine::Reflector<TurnOffDrag>& r);

    /// Deactivates the object of the scene's drag component, if there is one.
    void TurnOff();

    void Start() override { TurnOff(); }
};
