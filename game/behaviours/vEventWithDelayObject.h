#pragma once
#include <string>

#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"

namespace Kestrelan::Tools {

/// One named, delayed action list of an EventWithDelay.
struct vEventWithDelayObject {
    /// What DoEvent(name) looks for.
    std::string name = "EventName";
    /// Seconds of scaled game time between the request and the action.
    float delay = 0;
    engine::EditorEvent onDoEvent;

    static void Reflect(engine::Reflector<vEventWithDelayObject>& r) {
        r.Field("name", &vEventWithDelayObject::name);
        r.Field("delay", &vEventWithDelayObject::delay);
        r.Field("onDoEvent", &vEventWithDelayObject::onDoEvent);
    }
};

}  // namespace Kestrelan::Tools
