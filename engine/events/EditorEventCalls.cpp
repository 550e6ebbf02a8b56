/*
 * Runs the authored entries of an event and decides which value each called method receives.
 * InvokeEntries resolves the target, tries the built-ins, then searches the target's components
 * for a registered method; ArgumentFor picks the fixed argument or the event's own. An entry that
 * cannot run goes to WarnOnce and the loop carries on with the next. FixedArgumentFits answers the
 * same question from kinds alone, for checks made before any event value exists.
 */
#include "engine/events/EditorEventCalls.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {}  // namespace

const char* MethodArgKindName(MethodArgKind kind) {
    switch (kind) {
        case MethodArgKind::None:
            return "no argument";
        case MethodArgKind::Bool:
            return "a bool";
        case MethodArgKind::Int:
            return "a whole number";
        case MethodArgKind::Float:
            return "a number";
        case MethodArgKind::Text:
            return "a text";
        case MethodArgKind::Object:
            return "a scene object";
    }
    return "an argument";
}

namespace {

// Relies on MethodArgKind listing its values in the order of MethodArg's alternatives, monostate
// first as None; reordering either one alone breaks the matching.
MethodArgKind KindOf(const MethodArg& a) {
    return static_cast<MethodArgKind>(a.index());
}

// The value handed to a method of `kind`, or nothing when neither the fixed argument nor the
// event's own one fits.
std::optional<MethodArg> ArgumentFor(MethodArgKind kind, const EventArgument& fixed,
                                     const MethodArg& dynamic) {
    // Without a fixed argument the event's own value must match exactly. An event passing an int
    // can call a method taking an int or nothing, but not one taking a float.
    if (std::holds_alternative<std::monostate>(fixed)) {
        if (kind == MethodArgKind::None) return MethodArg{};
        if (KindOf(dynamic) == kind) return dynamic;
        return std::nullopt;
    }
    switch (kind) {
        case MethodArgKind::Bool:
            if (auto* b = std::get_if<bool>(&fixed)) return MethodArg{*b};
            break;
        case MethodArgKind::Int:
            if (auto* i = std::get_if<int>(&fixed)) return MethodArg{*i};
            break;
        case MethodArgKind::Float:
            if (auto* f = std::get_if<float>(&fixed)) return MethodArg{*f};
            // A whole number in content, such as 2, is read as an int, so it must also serve
            // methods taking a float. The reverse is refused: 2.5 never reaches a method taking an
            // int.
            if (auto* i = std::get_if<int>(&fixed)) return MethodArg{static_cast<float>(*i)};
            break;
        case MethodArgKind::Text:
            if (auto* s = std::get_if<std::string>(&fixed)) return MethodArg{*s};
            break;
        // A fixed argument cannot name an object, so these methods get theirs from the event. A
        // method without argument refuses a fixed one instead of dropping it.
        case MethodArgKind::None:
        case MethodArgKind::Object:
            break;
    }
    return std::nullopt;
}

}  // namespace

bool FixedArgumentFits(MethodArgKind kind, const EventArgument& fixed, MethodArgKind eventArg) {
    if (std::holds_alternative<std::monostate>(fixed))
        return kind == MethodArgKind::None || kind == eventArg;
    // With a fixed argument present the event's value is not looked at, so an empty one will do.
    return ArgumentFor(kind, fixed, MethodArg{}).has_value();
}

void EditorEventCalls::WarnOnce(size_t index, const std::string& problem) {
    // Entries may have been added since the last warning, so the flags grow to match and the new
    // ones start unreported.
    if (warned_.size() < entries_.size()) warned_.resize(entries_.size(), false);
    if (index >= warned_.size() || warned_[index]) return;
    warned_[index] = true;
    const EditorEventEntry& e = entries_[index];
    std::string what = e.component.empty() ? e.method : e.component + "." + e.method;
    Log::Warning(fmt::format("editor event: entry {} ('{}') {}; skipped", index, what, problem));
}

void EditorEventCalls::InvokeEntries(const MethodArg& dynamic) {
    // By index: a call may add entries to this very list.
    for (size_t i = 0; i < entries_.size(); ++i) {
        const EditorEventEntry& e = entries_[i];
        // Resolved anew for each entry, since an earlier call may have destroyed the object.
        SceneObject* target = e.target.Get();
        if (!target) {
            WarnOnce(i, "has no target object (never set, or destroyed)");
            continue;
        }
        if (e.component.empty() && (e.method == "SetActive" || e.method == "Destroy")) {
            MethodArgKind kind =
                e.method == "SetActive" ? MethodArgKind::Bool : MethodArgKind::None;
            std::optional<MethodArg> arg = ArgumentFor(kind, e.argument, dynamic);
            if (!arg) {
                WarnOnce(i, fmt::format("needs {}", MethodArgKindName(kind)));
                continue;
            }
            if (kind == MethodArgKind::Bool)
                target->SetActive(std::get<bool>(*arg));
            else
                Destroy(target);
            continue;
        }
        // The first component (of the named type) with a method of that name whose argument
        // fits; methods may be overloaded on their argument.
        bool named = false;
        bool called = false;
        MethodArgKind wanted = MethodArgKind::None;
        for (const auto& c : target->Components()) {
            // A component being destroyed is passed over, so a later one with the same method can
            // still take the call.
            if (c->IsDestroying() || (!e.component.empty() && c->TypeName() != e.component))
                continue;
            const TypeInfo* info = TypeRegistry::Find(c->TypeName());
            if (!info || !info->methods) continue;
            for (const MethodInfo& m : info->methods()) {
                if (m.name != e.method) continue;
                std::optional<MethodArg> arg = ArgumentFor(m.arg, e.argument, dynamic);
                if (!arg) {
                    if (!named) wanted = m.arg;
                    named = true;
                    continue;
                }
                // The call may add entries or change the target's components, so both loops end
                // here without touching `e` or the component list again.
                m.call(*c, *arg);
                called = true;
                break;
            }
            if (called) break;
        }
        if (called) continue;
        if (named)
            WarnOnce(i, fmt::format("needs {} as its argument", MethodArgKindName(wanted)));
        else
            WarnOnce(
                i,
                fmt::format(
                    "finds no {} with that method on '{}' (register it with Reflector::Method)",
                    e.component.empty() ? std::string("component") : e.component, target->Name()));
    }
}

}  // namespace engine
