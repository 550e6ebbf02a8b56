/*
 * Answers what the groups at and above an object add up to, through one walk up the parent chain
 * that the three static queries share. Nothing is cached, so a changed field or a new parent
 * counts from the next query, at the cost of a walk per call.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace engine {

REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::Reflect(Reflector<CanvasGroup>& r) {
    r.Field("alpha", &CanvasGroup::alpha, FieldCheck::Between(0, 1));
    r.Field("interactable", &CanvasGroup::interactable);
    r.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    r.Method("SetAlpha", &CanvasGroup::SetAlpha);
}

float CanvasGroup::Alpha() const {
    // Clamped on reading too, because alpha is a public field that can be written without
    // SetAlpha.
    return std::clamp(alpha, 0.f, 1.f);
}
void CanvasGroup::SetAlpha(float value) {
    alpha = std::clamp(value, 0.f, 1.f);
}

namespace {
// Calls `f` on every group that counts at `object`: enabled, from the object upwards.
template <class F>
void ForEachGroup(const SceneObject* object, F&& f) {
    for (const Transform* t = object ? &object->GetTransform() : nullptr; t; t = t->Parent())
        for (const CanvasGroup* g : t->Owner()->GetComponents<CanvasGroup>())
            if (g->Enabled()) f(*g);
}
}  // namespace

float CanvasGroup::AlphaAt(const SceneObject* object) {
    // Starting at 1 leaves an object without groups, or a null one, fully opaque; nested groups at
    // 0.5 and 0.4 give 0.2.
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.Alpha(); });
    return a;
}

bool CanvasGroup::InteractableAt(const SceneObject* object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject* object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace engine
