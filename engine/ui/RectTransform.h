#pragma once
// Layout rectangle of a user-interface object, relative to the nearest RectTransform above it.
// Anchors are fractions of the parent's rectangle; a root rectangle is just `sizeDelta`.
#include "math/Vec3.h"
#include "reflect/Reflect.h"
#include "scene/Component.h"
#include "ui/Rect.h"

namespace engine {

class RectTransform : public Component {
    COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point the rectangle is placed and turned about, as a fraction of its size.
    Vec2 pivot{0.5f, 0.5f};
    /// Position of the pivot relative to the anchors' reference point.
    Vec2 anchoredPosition;
    /// Size beyond the anchors' span (the whole size when both anchors are equal).
    Vec2 sizeDelta{100, 100};

    static void Reflect(Reflector<RectTransform>& r);

    /// The rectangle in its own space, the pivot at the origin.
    engine::Rect Rect() const;
    /// The nearest RectTransform on the objects above this one, or null.
    RectTransform* ParentRect() const;
};

}  // namespace engine
