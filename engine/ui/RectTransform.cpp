/*
 * Resolves anchors, pivot, anchoredPosition and sizeDelta into actual places, in two ways. Place
 * recurses up to a root when asked and gives pixels, which ScreenRect turns into a rectangle;
 * LayoutIn writes the pivot's position into the transform and records what it read. Both use
 * AnchorReference, and both compare the transform's local x and y with lastLocal_ to notice a move
 * made from outside. Their tests must stay alike, or a query before a layout would disagree with
 * the one after it.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/platform/Screen.h"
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

RectTransform* RectTransform::Above(const Transform& below) {
    for (const Transform* t = below.Parent(); t; t = t->Parent())
        if (RectTransform* r = Of(*t->Owner())) return r;
    return nullptr;
}

engine::Rect RectTransform::Rect() const {
    Vec2 size = sizeDelta;
    // The parent's size comes from its own Rect, so the call climbs to the topmost rectangle,
    // whose size is its sizeDelta. Local scales play no part.
    if (const RectTransform* parent = ParentRect()) size = SizeIn(parent->Rect().Size());
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Measured from the parent's pivot. With a parent 200 wide and pivot 0.5, anchors 0 and 1 and an
// own pivot of 0.25 give -100 + 200 * 0.25 = -50.
Vec2 RectTransform::AnchorReference(const Frame& parent) const {
    const Vec2 parentMin{-parent.pivot.x * parent.size.x, -parent.pivot.y * parent.size.y};
    return {parentMin.x + parent.size.x * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
            parentMin.y + parent.size.y * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}

Vec2 RectTransform::EffectiveLocal(const Placement& parent) const {
    const Vec3 local = GetTransform().LocalPosition();
    // A transform moved since the last layout wins over anchoredPosition, even if that was changed
    // too. Before the first layout lastLocal_ means nothing, hence the laidOut_ test.
    if (laidOut_ && (local.x != lastLocal_.x || local.y != lastLocal_.y)) return {local.x, local.y};
    return AnchorReference({parent.size, parent.pivot}) + anchoredPosition;
}

namespace {
// Offsets and scales of the plain objects from `t` up to (not including) `stop`, the top one
// first, into `p`.
void AddIntermediates(const Transform* t, const Transform* stop, RectTransform::Placement& p) {
    if (!t || t == stop) return;
    // The recursion comes before the sums so that `p.scale` already holds the scales above `t`. An
    // object's offset is measured in its parent's units, so its own scale is multiplied in only
    // afterwards.
    AddIntermediates(t->Parent(), stop, p);
    const Vec3 at = t->LocalPosition(), s = t->LocalScale();
    p.pivotPixels = p.pivotPixels + Vec2{p.scale.x * at.x, p.scale.y * at.y};
    p.scale = {p.scale.x * s.x, p.scale.y * s.y};
}
}  // namespace

RectTransform::Placement RectTransform::ThroughIntermediates(Placement parent) const {
    const RectTransform* rect = ParentRect();
    AddIntermediates(GetTransform().Parent(), rect ? &rect->GetTransform() : nullptr, parent);
    return parent;
}

RectTransform::Placement RectTransform::Place() const {
    const Canvas* canvas = GetComponent<Canvas>();
    if (canvas && canvas->IsRootCanvas()) {
        if (canvas->IsScreenSpace()) {
            const float s = canvas->ScaleFactor();
            const Vec2 screen{static_cast<float>(Screen::Width()),
                              static_cast<float>(Screen::Height())};
            // Dividing by the scale factor gives the size in canvas units: 1080 pixels at a factor
            // of 2 are 540 units. The pivot is placed so that the lower-left corner falls on pixel
            // 0, 0.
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
    // The anchors refer to the parent rectangle itself, so this takes `pp`. The result is then
    // scaled and offset through `via`, which adds the plain objects in between. The own local
    // scale enters `out.scale` only, because scaling about the pivot does not move the pivot.
    const Vec2 local = EffectiveLocal(pp);
    const Placement via = ThroughIntermediates(pp);
    const Vec3 ls = GetTransform().LocalScale();
    Placement out;
    out.pivotPixels = via.pivotPixels + Vec2{via.scale.x * local.x, via.scale.y * local.y};
    out.scale = {via.scale.x * ls.x, via.scale.y * ls.y};
    out.size = SizeIn(pp.size);
    out.pivot = pivot;
    return out;
}

engine::Rect RectTransform::ScreenRect() const {
    const Placement p = Place();
    const float w = p.size.x * p.scale.x, h = p.size.y * p.scale.y;
    // With a pivot at 200, pivot fraction 0.5 and w = -100, x0 is 250 and x0 + w is 150, so the
    // result starts at 150 and is 100 wide.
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
    LayoutIn({pp.size, pp.pivot});
}

void RectTransform::LayoutIn(const Frame& parent) {
    const Vec2 ref = AnchorReference(parent);
    Transform& t = GetTransform();
    Vec3 local = t.LocalPosition();
    if (laidOut_ && (local.x != lastLocal_.x || local.y != lastLocal_.y)) {
        // Keeps the moved transform where it is and derives the anchoredPosition that describes
        // it, so later layouts hold that place relative to the anchors.
        anchoredPosition = Vec2{local.x, local.y} - ref;
    } else {
        local.x = ref.x + anchoredPosition.x;
        local.y = ref.y + anchoredPosition.y;
        if (!(t.LocalPosition() == local)) t.SetLocalPosition(local);
    }
    // Must follow both branches: this is the position that the next layout and EffectiveLocal
    // compare against to detect an outside move.
    lastLocal_ = {local.x, local.y};
    laidOut_ = true;
    usedParent_ = parent;
    usedAnchorMin_ = anchorMin;
    usedAnchorMax_ = anchorMax;
    usedPivot_ = pivot;
    usedAnchoredPosition_ = anchoredPosition;
    // The next layout's own sum, so that it is skipped only where it would write nothing.
    settled_ = ref.x + anchoredPosition.x == local.x && ref.y + anchoredPosition.y == local.y;
}

}  // namespace engine
