#pragma once
// Layout rectangle of a user-interface object, relative to the nearest RectTransform above it.
// Anchors are fractions of the parent's rectangle; a root rectangle is just `sizeDelta`.
//
// Placement. The pivot sits at `anchoredPosition` from the anchors' reference point: the point
// of the parent's rectangle at anchorMin + (anchorMax - anchorMin) * pivot. The size is the
// anchors' span of the parent plus `sizeDelta`. The object's transform carries the same place:
// each layout writes the pivot's position relative to the parent's pivot into the transform's
// local x and y. Moving the transform directly (SetPosition, a move tween, a new parent) after
// the first layout is taken up as a new anchoredPosition, so screen-space widgets can be placed
// by their world position in pixels. Before its first layout anchoredPosition decides.
//
// An object without a RectTransform between two rectangles passes its own offset and scale on.
// Local scales multiply into the rectangles; rotations are not applied to them (they stay
// axis-aligned).
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform : public Component {
    COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point the rectangle is placed and scaled about, as a fraction of its size.
    Vec2 pivot{0.5f, 0.5f};
    /// Position of the pivot relative to the anchors' reference point, in canvas units.
    Vec2 anchoredPosition;
    /// Size beyond the anchors' span (the whole size when both anchors are equal).
    Vec2 sizeDelta{100, 100};

    static void Reflect(Reflector<RectTransform>& r);

    /// The rectangle in its own space, the pivot at the origin, from the authored sizes (a
    /// screen-space canvas's own rectangle is the screen's span after a layout).
    engine::Rect Rect() const;
    /// The rectangle on the screen now, in pixels with the origin bottom-left like Input. It
    /// reads the screen and any pending anchoredPosition or transform change at once, without
    /// waiting for a layout. Outside a screen-space canvas it is in the root's units instead.
    engine::Rect ScreenRect() const;
    /// The nearest RectTransform on the objects above this one, or null.
    RectTransform* ParentRect() const;

    /// Writes the placement into the transform, or takes a moved transform into
    /// anchoredPosition (see above). Canvas layouts call it parents first.
    void UpdateLayout();

    /// Where a rectangle is, in pixels, and how big it is in its own units.
    struct Placement {
        Vec2 pivotPixels;
        /// Pixels per own unit on each axis.
        Vec2 scale{1, 1};
        Vec2 size;
        Vec2 pivot;
    };
    /// This rectangle's placement now (see ScreenRect).
    Placement Place() const;

private:
    // Local x, y of the pivot relative to the direct parent: the transform's when it was moved
    // since the last layout, else the one anchoredPosition gives.
    Vec2 EffectiveLocal(const Placement& parent) const;
    Vec2 AnchorReference(const Placement& parent) const;
    // Offset and scale of plain objects between this rectangle and the parent rectangle.
    Placement ThroughIntermediates(Placement parent) const;

    bool laidOut_ = false;
    Vec2 lastLocal_;
};

}  // namespace engine
