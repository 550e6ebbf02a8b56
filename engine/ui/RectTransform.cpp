#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

REGISTER_COMPONENT(RectTransform);

void RectTransform::Reflect(Reflector<RectTransform>& r) {
    r.Field("anchorMin", &RectTransform::anchorMin);
    r.Field("anchorMax", &RectTransform::anchorMax);
    r.Field("pivot", &RectTransform::pivot);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition);
    r.Field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = GetTransform().Parent();
    return parent ? parent->Owner()->GetComponentInParent<RectTransform>(true) : nullptr;
}

engine::Rect RectTransform::Rect() const {
    Vec2 size = sizeDelta;
    if (const RectTransform* parent = ParentRect()) {
        Vec2 p = parent->Rect().Size();
        size = {p.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                p.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const Placement& parent) const {
    const Vec2 parentMin{-parent.pivot.x * parent.size.x, -parent.pivot.y * parent.size.y};
    return {parentMin.x + parent.size.x * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
            parentMin.y + parent.size.y * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}

Vec2 RectTransform::EffectiveLocal(const Placement& parent) const {
    const Vec3 local = GetTransform().LocalPosition();
    if (laidOut_ && (local.x != lastLocal_.x || local.y != lastLocal_.y)) return {local.x, local.y};
    return AnchorReference(parent) + anchoredPosition;
}

RectTransform::Placement RectTransform::ThroughIntermediates(Placement parent) const {
    const RectTransform* rect = ParentRect();
    std::vector<const Transform*> between;
    for (const Transform* t = GetTransform().Parent(); t && (!rect || t != &rect->GetTransform());
         t = t->Parent())
        between.push_back(t);
    for (auto it = between.rbegin(); it != between.rend(); ++it) {
        const Vec3 p = (*it)->LocalPosition(), s = (*it)->LocalScale();
        parent.pivotPixels = parent.pivotPixels + Vec2{parent.scale.x * p.x, parent.scale.y * p.y};
        parent.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    }
    return parent;
}

RectTransform::Placement RectTransform::Place() const {
    const Canvas* canvas = GetComponent<Canvas>();
    if (canvas && canvas->IsRootCanvas()) {
        if (canvas->IsScreenSpace()) {
            const float s = canvas->ScaleFactor();
            const Vec2 screen{static_cast<float>(Screen::Width()),
                              static_cast<float>(Screen::Height())};
            return {{pivot.x * screen.x, pivot.y * screen.y}, {s, s}, screen / s, pivot};
        }
        return {{}, {1, 1}, sizeDelta, pivot};
    }
    const RectTransform* parent = ParentRect();
    if (!parent) {
        const Vec3 w = GetTransform().Position();
        return {{w.x, w.y}, {1, 1}, sizeDelta, pivot};
    }
    const Placement pp = parent->Place();
    const Vec2 local = EffectiveLocal(pp);
    const Placement via = ThroughIntermediates(pp);
    const Vec3 ls = GetTransform().LocalScale();
    Placement out;
    out.pivotPixels = via.pivotPixels + Vec2{via.scale.x * local.x, via.scale.y * local.y};
    out.scale = {via.scale.x * ls.x, via.scale.y * ls.y};
    out.size = {pp.size.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                pp.size.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    out.pivot = pivot;
    return out;
}

engine::Rect RectTransform::ScreenRect() const {
    const Placement p = Place();
    const float w = p.size.x * p.scale.x, h = p.size.y * p.scale.y;
    const float x0 = p.pivotPixels.x - p.pivot.x * w, y0 = p.pivotPixels.y - p.pivot.y * h;
    // A mirrored scale turns the rectangle over its pivot.
    return {std::min(x0, x0 + w), std::min(y0, y0 + h), std::abs(w), std::abs(h)};
}

void RectTransform::UpdateLayout() {
    const Canvas* canvas = GetComponent<Canvas>();
    if (canvas && canvas->IsRootCanvas()) return;  // the canvas places itself
    const RectTransform* parent = ParentRect();
    if (!parent) return;
    const Placement pp = parent->Place();
    const Vec2 ref = AnchorReference(pp);
    Transform& t = GetTransform();
    Vec3 local = t.LocalPosition();
    if (laidOut_ && (local.x != lastLocal_.x || local.y != lastLocal_.y)) {
        anchoredPosition = Vec2{local.x, local.y} - ref;
    } else {
        local.x = ref.x + anchoredPosition.x;
        local.y = ref.y + anchoredPosition.y;
        if (!(t.LocalPosition() == local)) t.SetLocalPosition(local);
    }
    lastLocal_ = {local.x, local.y};
    laidOut_ = true;
}

}  // namespace engine
