#pragma once

#include <any>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/core/events/CustomGameEvent.h"
#include "game/core/events/GameEvent.h"

namespace Kestrelan::Events {

/// Passes a GameEvent on to the handlers of its `response` while the component is enabled.
class GameEventListener : public engine::Component {
    COMPONENT(GameEventListener)

public:
    /// The event listened to; nothing is registered while it is not set.
    engine::Ref<GameEvent> gameEvent;
    /// What runs when the event is raised: authored entries, then handlers added by code.
    CustomGameEvent response;

    static void Reflect(engine::Reflector<GameEventListener>& r) {
        r.Field("gameEvent", &GameEventListener::gameEvent);
        r.Field("response", &GameEventListener::response);
    }

    void OnEnable() override;
    void OnDisable() override;
    /// Invokes `response` with the same two values.
    void OnEventRaised(engine::Component* sender, const std::any& data);
};

}  // namespace Kestrelan::Events
