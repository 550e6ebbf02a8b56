#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Switches slow motion on and off from a user-interface control.
class SlowmoToggler : public engine::Component {
    COMPONENT(SlowmoToggler)
public:
    /// Time scale of slow motion.
    static constexpr float kSlowTimeScale = 0.25f;

    static void Reflect(engine::Reflector<SlowmoToggler>& r);

    /// Slow motion when true, normal speed when false.
    void Slowmo(bool slowmo);
};
