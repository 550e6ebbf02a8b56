#include "ui/RectTransform.h"

#include "scene/SceneObject.h"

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
        size = {p.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, p.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

}  // namespace engine
