#pragma once

#include <any>

#include "core/Signal.h"

namespace engine {
class Component;
}

namespace Kestrelan::Events {

/// A multicast callback of (sender, data), wired to handlers in scene content.
class CustomGameEvent : public engine::Signal<engine::Component*, std::any> {
public:
    /// Calls every handler with the two values, in the order they were added.
    void Invoke(engine::Component* sender, const std::any& data) { Raise(sender, data); }
};

}  // namespace Kestrelan::Events
