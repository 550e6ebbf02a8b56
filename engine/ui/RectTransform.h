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
//
// The fields are written directly (by game code, tweens, layout groups), so no setter marks a
// rectangle for layout: each one keeps what its last layout read (its anchors, pivot,
// anchoredPosition, its transform's local x and y, and its parent rectangle's size and pivot)
// and the canvas's layout lays out again only those where one of them differs now. The result
// is the layout of every rectangle, only without the work for those it would leave as they are.
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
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

    RectTransform() { isLayoutRect_ = true; }
    static void Reflect(Reflector<RectTransform>& r);

    /// The RectTransform of `object` (its first one, as GetComponent finds it), or null. The
    /// object holds it, so this costs no type lookup.
    static RectTransform* Of(const SceneObject& object) {
        return static_cast<RectTransform*>(object.LayoutRect());
    }

    /// The rectangle in its own space, the pivot at the origin, from the authored sizes (a
    /// screen-space canvas's own rectangle is the screen's span after a layout).
    engine::Rect Rect() const;
    /// The rectangle on the screen now, in pixels with the origin bottom-left like Input. It
    /// reads the screen and any pending anchoredPosition or transform change at once, without
    /// waiting for a layout. Outside a screen-space canvas it is in the root's units instead.
    engine::Rect ScreenRect() const;
    /// The nearest RectTransform on the objects above this one, or null.
    RectTransform* ParentRect() const { return Above(GetTransform()); }
    /// The nearest RectTransform on the objects above `t`'s, or null.
    static RectTransform* Above(const Transform& t);

    /// Writes the placement into the transform, or takes a moved transform into
    /// anchoredPosition (see above), whether or not anything changed since the last layout.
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
    friend class Canvas;
    // What a child's layout reads of its parent rectangle.
    struct Frame {
        Vec2 size;
        Vec2 pivot;
    };
    // This rectangle's size inside a parent of `parentSize` (Place and the canvas walk share it,
    // so both give the same bits).
    Vec2 SizeIn(Vec2 p) const {
        return {p.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                p.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    }
    // Local x, y of the pivot relative to the direct parent: the transform's when it was moved
    // since the last layout, else the one anchoredPosition gives.
    Vec2 EffectiveLocal(const Placement& parent) const;
    Vec2 AnchorReference(const Frame& parent) const;
    // Offset and scale of plain objects between this rectangle and the parent rectangle.
    Placement ThroughIntermediates(Placement parent) const;
    // The layout in `parent`, and what it read kept for LayoutIfChanged.
    void LayoutIn(const Frame& parent);
    // LayoutIn when anything it would read differs from the last layout, or when that layout
    // left the transform where the next one moves it (a moved transform's anchoredPosition
    // need not add up to its position to the last bit); true when it laid out.
    bool LayoutIfChanged(const Frame& parent) {
        const Vec3 local = GetTransform().LocalPosition();
        // Float == throughout, as the layout compares: a NaN anywhere lays out every time, as
        // a layout of every rectangle would.
        if (laidOut_ && settled_ && local.x == lastLocal_.x && local.y == lastLocal_.y &&
            anchoredPosition == usedAnchoredPosition_ && anchorMin == usedAnchorMin_ &&
            anchorMax == usedAnchorMax_ && pivot == usedPivot_ && parent.size == usedParent_.size &&
            parent.pivot == usedParent_.pivot)
            return false;
        LayoutIn(parent);
        return true;
    }

    bool laidOut_ = false;
    Vec2 lastLocal_;
    // Read by the last layout.
    Frame usedParent_;
    Vec2 usedAnchorMin_, usedAnchorMax_, usedPivot_, usedAnchoredPosition_;
    // The last layout left the transform where anchoredPosition puts it.
    bool settled_ = false;
};

}  // namespace engine
