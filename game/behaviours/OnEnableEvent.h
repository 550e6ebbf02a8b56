#pragma once
#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Invokes `eventEnable` whenever this component comes into play: enabled with its object active.
class OnEnableEvent : public engine::Component {
    COMPONENT(OnEnableEvent)

public:
    engine::EditorEvent eventEnable;

    static void Reflect(engine::Reflector<OnEnableEvent>& r) {
        r.Field("eventEnable", &OnEnableEvent::eventEnable);
    }

    void OnEnable() override;
};

}  // namespace Kestrelan::Tools
