#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Switches its own scene object off `wait` seconds (scaled game time) after it is switched on.
class DisableAfterTime : public engine::Component {
    COMPONENT(DisableAfterTime)

public:
    float wait = 0;

    static void Reflect(engine::Reflector<DisableAfterTime>& r);

    /// Deactivates this component's scene object.
    void DisableSceneObject();

    void OnEnable() override;
};

}  // namespace Kestrelan::Tools
