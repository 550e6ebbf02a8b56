#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Keeps the screen from dimming and survives scene loads.
class NeverSleep : public engine::Component {
    COMPONENT(NeverSleep)
public:
    void Awake() override;
};

}  // namespace Kestrelan::Tools
