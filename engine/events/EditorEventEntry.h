#pragma once
// One authored action of an editor event: call `method` on `target` (on its component of type
// `component`, or a built-in of the scene object), with an optional fixed argument.
//
//   {"target": "Door", "method": "SetActive", "argument": false}
//   {"target": "Door", "component": "DisableAfterTime", "method": "DisableSceneObject"}
#include <string>
#include <variant>

#include "engine/reflect/Reflect.h"

namespace engine {

/// An authored argument: none, or a bool, a whole number, a number or a text.
using EventArgument = std::variant<std::monostate, bool, int, float, std::string>;

struct EditorEventEntry {
    /// The scene object acted on; a path from the document root, remapped in clones.
    Ref<SceneObject> target;
    /// Registered component type to call; empty: a built-in of the scene object ("SetActive",
    /// "Destroy"), else the first component of the target that has the method.
    std::string component;
    std::string method;
    /// Fixed argument; left out, a method taking the event's own argument receives that.
    EventArgument argument;

    static void Reflect(Reflector<EditorEventEntry>& r) {
        r.Field("target", &EditorEventEntry::target);
        r.Field("component", &EditorEventEntry::component);
        r.Field("method", &EditorEventEntry::method);
        r.Field("argument", &EditorEventEntry::argument);
    }
};

/// Authored arguments read from a JSON boolean, number (whole or not) or text; null is none.
template <>
struct FieldCodec<EventArgument> {
    static void Read(const Json& j, EventArgument& v, LoadContext& ctx, const std::string& path) {
        if (j.is_null())
            v = std::monostate{};
        else if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer())
            v = j.get<int>();
        else if (j.is_number_float())
            v = j.get<float>();
        else if (j.is_string())
            v = j.get<std::string>();
        else
            ctx.Error(path, "expected true or false, a number or a text, got " + JsonKind(j));
    }
    static void Remap(EventArgument&, const RemapTable&) {}
    static Json Write(const EventArgument& v) {
        return std::visit(
            [](const auto& a) -> Json {
                if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::monostate>)
                    return nullptr;
                else
                    return a;
            },
            v);
    }
};

}  // namespace engine
