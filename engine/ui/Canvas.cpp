#include "ui/Canvas.h"

#include "scene/SceneObject.h"
#include "ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(Canvas);

void Canvas::Reflect(Reflector<Canvas>& r) { r.Field("referenceResolution", &Canvas::referenceResolution); }

Vec2 Canvas::Size() const {
    if (const RectTransform* rt = GetComponent<RectTransform>()) return rt->Rect().Size();
    return referenceResolution;
}

}  // namespace engine
