/*
 * Checks authored event entries while content loads, so a wrong name or argument is reported at
 * that entry's own path. Each entry first passes tests that need no target (method name, component
 * type, registered method), then CheckEntryTarget looks at the components its target really has.
 * Whether an argument fits is decided by FixedArgumentFits, which shares its rule with the code
 * that later invokes the entries. Checking only adds errors to the context; the entries stay as
 * they were read.
 */
#include "engine/events/EditorEvent.h"

#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// What calling the entry would find on its target, checked now so a button that does nothing
// is a load error rather than a warning the first time someone presses it.
void CheckEntryTarget(const EditorEventEntry& e, MethodArgKind eventArg, LoadContext& ctx,
                      const std::string& at) {
    const SceneObject* target = e.target.Get();
    // An unset target is no load error; invoking such an entry skips it with a warning.
    if (!target) return;
    // Built-ins apply only when no component is named; otherwise the name is looked up among that
    // component's methods.
    if (e.component.empty() && (e.method == "SetActive" || e.method == "Destroy")) {
        const MethodArgKind kind =
            e.method == "SetActive" ? MethodArgKind::Bool : MethodArgKind::None;
        if (!FixedArgumentFits(kind, e.argument, eventArg))
            ctx.Error(at + "/argument", e.method + " takes " + MethodArgKindName(kind));
        return;
    }
    bool named = false;
    MethodArgKind wanted = MethodArgKind::None;
    for (const auto& c : target->Components()) {
        if (!e.component.empty() && c->TypeName() != e.component) continue;
        const TypeInfo* info = TypeRegistry::Find(c->TypeName());
        if (!info || !info->methods) continue;
        for (const MethodInfo& m : info->methods()) {
            if (m.name != e.method) continue;
            if (FixedArgumentFits(m.arg, e.argument, eventArg)) return;
            // Overloads may share a name, so a misfit does not end the search. The message tells
            // what the first one takes.
            if (!named) wanted = m.arg;
            named = true;
        }
    }
    if (named)
        ctx.Error(at + "/argument", e.method + " takes " + MethodArgKindName(wanted));
    else
        ctx.Error(at + "/method",
                  "'" + target->Name() + "' has no " +
                      (e.component.empty() ? std::string("component") : e.component) +
                      " with a method '" + e.method + "' (built-ins: SetActive, Destroy)");
}
}  // namespace

void CheckEditorEventEntries(const std::vector<EditorEventEntry>& entries, LoadContext& ctx,
                             const std::string& path, MethodArgKind eventArg) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const EditorEventEntry& e = entries[i];
        std::string at = path + "/" + std::to_string(i);
        if (e.method.empty()) {
            ctx.Error(at + "/method", "an entry needs the name of the method it calls");
            continue;
        }
        if (!e.component.empty()) {
            const TypeInfo* info = TypeRegistry::Find(e.component);
            if (!info || !info->isComponent) {
                ctx.Error(at + "/component", "unknown component type '" + e.component + "'");
                // Moving on here keeps one mistake from being reported again by the target check.
                continue;
            }
            if (!info->FindMethod(e.method)) {
                ctx.Error(at + "/method",
                          e.component + " has no method '" + e.method +
                              "' that content may call (register it with Reflector::Method)");
                continue;
            }
        }
        CheckEntryTarget(e, eventArg, ctx, at);
    }
}

}  // namespace engine
