#pragma once

#include <any>

#include "engine/core/Signal.h"
#include "engine/events/EditorEvent.h"

namespace engine {
class Component;
}

namespace Kestrelan::Events {

/// A multicast callback of (sender, data): entries authored in content (as an editor event's
/// list) plus handlers added by code.
class CustomGameEvent : public engine::Signal<engine::Component*, std::any> {
public:
    /// The authored entries, called before the code handlers.
    engine::EditorEvent authored;

    CustomGameEvent() = default;
    /// Copies carry the authored entries only: code handlers stay with their own instance.
    CustomGameEvent(const CustomGameEvent& other)
        : engine::Signal<engine::Component*, std::any>(), authored(other.authored) {}
    CustomGameEvent& operator=(const CustomGameEvent& other) {
        authored = other.authored;
        return *this;
    }

    /// Calls the authored entries, then every handler with the two values, in the order added.
    void Invoke(engine::Component* sender, const std::any& data) {
        authored.Invoke();
        Raise(sender, data);
    }
};

}  // namespace Kestrelan::Events

/// Authored like an editor event: a list of {"target", "method", "argument"} entries.
template <>
struct engine::FieldCodec<Kestrelan::Events::CustomGameEvent> {
    static void Read(const Json& j, Kestrelan::Events::CustomGameEvent& v, LoadContext& ctx,
                     const std::string& path) {
        FieldCodec<EditorEvent>::Read(j, v.authored, ctx, path);
    }
    static void Remap(Kestrelan::Events::CustomGameEvent& v, const RemapTable& t) {
        FieldCodec<EditorEvent>::Remap(v.authored, t);
    }
    static Json Write(const Kestrelan::Events::CustomGameEvent& v) {
        return FieldCodec<EditorEvent>::Write(v.authored);
    }
};
