/*
 * Moves a content rectangle vertically by writing its anchoredPosition.y once per Update. A press
 * inside the view starts tracking, and enough vertical movement turns it into a drag that also
 * feeds the velocity; without a held, tracked press the content glides and springs back. After
 * each move the children's raycast blocking is refreshed. The swallow_ flag is static, so all
 * scroll views share it.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(ScrollRect);
REGISTER_COMPONENT(RectMask);

void ScrollRect::Reflect(Reflector<ScrollRect>& r) {
    r.Field("content", &ScrollRect::content);
    r.Field("inertia", &ScrollRect::inertia);
    r.Field("decelerationRate", &ScrollRect::decelerationRate);
    r.Field("dragThreshold", &ScrollRect::dragThreshold);
}

void ScrollRect::OnDisable() {
    tracking_ = dragging_ = false;
    velocity_ = 0;
    swallow_ = false;
}

float ScrollRect::Offset() const {
    RectTransform* c = content.Get();
    return c ? c->anchoredPosition.y : 0;
}

float ScrollRect::MaxOffset() const {
    RectTransform* c = content.Get();
    auto* view = GetComponent<RectTransform>();
    if (!c || !view) return 0;
    // Content shorter than the view gives 0, so it has no scroll range and springs back to its
    // top.
    return std::max(0.f, c->Rect().height - view->Rect().height);
}

void ScrollRect::Update() {
    RectTransform* c = content.Get();
    auto* view = GetComponent<RectTransform>();
    if (!c || !view) return;
    const float dt = Time::UnscaledDeltaTime();
    const Rect screen = view->ScreenRect();
    // Canvas units per screen pixel on this view.
    const float unitsPerPixel = screen.height > 0 ? view->Rect().height / screen.height : 1.f;
    const Vec2 p = Input::MousePosition();
    if (Input::GetMouseButtonDown(0)) {
        tracking_ = screen.Contains(p);
        dragging_ = false;
        swallow_ = false;
        pressAt_ = p;
        lastY_ = p.y;
        if (tracking_) velocity_ = 0;
    }
    float offset = c->anchoredPosition.y;
    const float maxOffset = MaxOffset();
    if (tracking_ && Input::GetMouseButton(0)) {
        // The distance is measured from the press and only vertically, so sideways movement never
        // starts a scroll.
        if (!dragging_ && std::fabs(p.y - pressAt_.y) >= dragThreshold) {
            dragging_ = true;
            swallow_ = true;
        }
        if (dragging_) {
            const float dy = (p.y - lastY_) * unitsPerPixel;
            // Past either end the content follows at half speed.
            const bool outside = offset < 0 || offset > maxOffset;
            offset += outside ? dy * 0.5f : dy;
            // Averaging with the previous velocity smooths out uneven frames; a frame of zero
            // length would divide by zero and is left out.
            if (dt > 0) velocity_ = velocity_ * 0.5f + (dy / dt) * 0.5f;
        }
        // Updated below the threshold too, so the content does not jump by the whole threshold
        // distance when the drag begins.
        lastY_ = p.y;
    } else {
        if (tracking_ && !Input::GetMouseButton(0)) tracking_ = dragging_ = false;
        // The flag outlives the release frame so that click handling in that frame can still see
        // it, and is cleared on a later frame.
        if (!Input::GetMouseButtonUp(0)) swallow_ = false;
        if (inertia && std::fabs(velocity_) > 1) {
            offset += velocity_ * dt;
            // The power makes slowing independent of frame rate: at 0.135, two half-second steps
            // keep about 0.367 each, again 0.135 together.
            velocity_ *= std::pow(decelerationRate, dt);
        } else {
            velocity_ = 0;
        }
        // Spring back inside the bounds.
        const float target = std::clamp(offset, 0.f, maxOffset);
        if (target != offset) {
            // A 0.02 s frame closes a fifth of the gap. The cap at 1 stops a long frame from
            // overshooting the bound.
            offset += (target - offset) * std::min(1.f, dt * 10.f);
            if (std::fabs(target - offset) < 0.5f) offset = target;
            velocity_ *= 0.5f;
        }
    }
    c->anchoredPosition.y = offset;
    UpdateRaycastTargets();
}

// Relies on Update having checked `content` and the view. Only direct children with both a
// CanvasGroup and a RectTransform are switched, judged by their centre: a half-visible one whose
// centre is outside stops blocking.
void ScrollRect::UpdateRaycastTargets() {
    RectTransform* c = content.Get();
    auto* view = GetComponent<RectTransform>();
    const Rect screen = view->ScreenRect();
    for (Transform* child : c->GetTransform().Children()) {
        auto* group = child->Owner()->GetComponent<CanvasGroup>();
        auto* rt = child->Owner()->GetComponent<RectTransform>();
        if (!group || !rt) continue;
        group->blocksRaycasts = screen.Contains(rt->ScreenRect().Center());
    }
}

}  // namespace engine
