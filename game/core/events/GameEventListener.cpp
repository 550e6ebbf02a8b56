/*
 * Ties registration with a GameEvent to the enabled state; the event holds raw pointers, so
 * OnDisable must run before the listener is destroyed.
 */
#include "game/core/events/GameEventListener.h"

namespace Kestrelan::Events {

REGISTER_COMPONENT(GameEventListener);

void GameEventListener::OnEnable() {
    if (GameEvent* e = gameEvent.Get()) e->RegisterListener(this);
}

void GameEventListener::OnDisable() {
    if (GameEvent* e = gameEvent.Get()) e->UnregisterListener(this);
}

void GameEventListener::OnEventRaised(engine::Component* sender, const std::any& data) {
    response.Invoke(sender, data);
}

}  // namespace Kestrelan::Events
