#pragma once

#include <any>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class Component;
}

namespace Kestrelan::Events {

class GameEventListener;

/// A data asset that scene objects wire to; raising it notifies every registered listener.
class GameEvent : public engine::DataAsset {
    DATA_ASSET(GameEvent)

public:
    /// Registered listeners in registration order, each at most once; filled at run time.
    std::vector<GameEventListener*> listeners;

    /// Adds `listener` at the end unless it is already registered.
    void RegisterListener(GameEventListener* listener);
    /// Removes `listener` if it is registered.
    void UnregisterListener(GameEventListener* listener);

    /// Calls OnEventRaised(sender, data) of every listener, by index from the first. A listener
    /// removed during the walk is not reached, but the one after it is skipped for this call;
    /// one added during the walk is called.
    void Invoke(engine::Component* sender, const std::any& data);
    /// The same with the values not given left empty.
    void Invoke() { Invoke(nullptr, std::any{}); }
    void Invoke(const std::any& data) { Invoke(nullptr, data); }
    void Invoke(engine::Component* sender) { Invoke(sender, std::any{}); }
};

}  // namespace Kestrelan::Events
