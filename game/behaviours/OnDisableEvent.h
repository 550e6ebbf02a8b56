#pragma once
#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Invokes `eventDisable` whenever this component goes out of play: disabled, its object
/// switched off, or destroyed.
class OnDisableEvent : public engine::Component {
    COMPONENT(OnDisableEvent)

public:
    engine::EditorEvent eventDisable;

    static void Reflect(engine::Reflector<OnDisableEvent>& r) {
        r.Field("eventDisable", &OnDisableEvent::eventDisable);
    }

    void OnDisable() override;
};

}  // namespace Kestrelan::Tools
