#include "game/core/events/GameEvent.h"

#include <algorithm>

#include "game/core/events/GameEventListener.h"

namespace Kestrelan::Events {

REGISTER_DATA_ASSET(GameEvent);

void GameEvent::RegisterListener(GameEventListener* listener) {
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) listeners.erase(it);
}

void GameEvent::Invoke(engine::Component* sender, const std::any& data) {
    // The length is read again before every step: the list may change under a listener's call,
    // and a removed listener (possibly destroyed) must not be reached.
    for (std::size_t i = 0; i < listeners.size(); ++i) listeners[i]->OnEventRaised(sender, data);
}

}  // namespace Kestrelan::Events
