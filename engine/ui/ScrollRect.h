#pragma once
// A vertical scroll view: a press inside its rectangle followed by a drag moves `content` up
// and down, a release keeps it gliding (inertia, slowing by `decelerationRate` per second) and
// the content springs back inside its bounds. A press that became a scroll does not click the
// button it started on. Content outside the view is clipped (RectMask on the same object) and
// its widgets outside the view take no presses.
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component {
    COMPONENT(ScrollRect)
public:
    /// The scrolled rectangle, a child anchored at the view's top.
    Ref<RectTransform> content;
    bool inertia = true;
    /// Fraction of the speed kept after one second.
    float decelerationRate = 0.135f;
    /// Screen pixels a press must move before it scrolls instead of clicking.
    float dragThreshold = 12;

    static void Reflect(Reflector<ScrollRect>& r);

    void OnDisable() override;
    void Update() override;

    /// Speed of the content now, canvas units per second (positive scrolls up).
    float Velocity() const { return velocity_; }
    /// How far the content is scrolled from its top, canvas units.
    float Offset() const;
    /// The press now held turned into a scroll: buttons under it must not click.
    static bool SwallowsClick() { return swallow_; }

private:
    float MaxOffset() const;
    void UpdateRaycastTargets();

    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 pressAt_;
    float lastY_ = 0;
    float velocity_ = 0;
    static inline bool swallow_ = false;
};

/// Clips the drawing of everything below its object to its rectangle.
class RectMask : public Component {
    COMPONENT(RectMask)
public:
    static void Reflect(Reflector<RectMask>&) {}
};

}  // namespace engine
