#include "engine/events/EditorEvent.h"

namespace engine {

void CheckEditorEventEntries(const std::vector<EditorEventEntry>& entries, LoadContext& ctx, const std::string& path) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const EditorEventEntry& e = entries[i];
        std::string at = path + "/" + std::to_string(i);
        if (e.method.empty()) {
            ctx.Error(at + "/method", "an entry needs the name of the method it calls");
            continue;
        }
        if (e.component.empty()) continue;  // built-ins or the first component with the method
        const TypeInfo* info = TypeRegistry::Find(e.component);
        if (!info || !info->isComponent) ctx.Error(at + "/component", "unknown component type '" + e.component + "'");
        else if (!info->FindMethod(e.method))
            ctx.Error(at + "/method", e.component + " has no method '" + e.method +
                                          "' that content may call (register it with Reflector::Method)");
    }
}

}  // namespace engine
