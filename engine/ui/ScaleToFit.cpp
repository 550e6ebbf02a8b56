/*
 * Two components that adapt a widget to the room it has, reapplied on enable and in each late
 * update. ScaleToFit compares its rectangle with its parent's and sets a local scale, while
 * OrientationAnchors switches between two anchor pairs by screen shape.
 */
#include "engine/ui/ScaleToFit.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(ScaleToFit);
REGISTER_COMPONENT(OrientationAnchors);

float ScaleToFit::Fit() {
    auto* self = GetComponent<RectTransform>();
    RectTransform* parent = self ? self->ParentRect() : nullptr;
    if (!self || !parent) return 1;
    const Rect own = self->Rect(), room = parent->Rect();
    float s = 1;
    // A width of 800 in a room of 720 with margin 40 gives 640 / 800 = 0.8. Rect ignores local
    // scale, so repeated calls do not compound.
    if (own.width > 0) s = std::min(s, (room.width - 2 * margin) / own.width);
    if (own.height > 0) s = std::min(s, (room.height - 2 * margin) / own.height);
    s = std::clamp(s, 0.1f, 1.f);
    GetTransform().SetLocalScale({s, s, 1});
    return s;
}

// Keeps the authored anchors as the portrait pair; this has to happen before Apply first
// overwrites them.
void OrientationAnchors::Awake() {
    if (auto* rt = GetComponent<RectTransform>()) {
        portraitMin_ = rt->anchorMin;
        portraitMax_ = rt->anchorMax;
    }
}

void OrientationAnchors::Apply() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const bool landscape = Screen::Width() > Screen::Height();
    rt->anchorMin = landscape ? landscapeAnchorMin : portraitMin_;
    rt->anchorMax = landscape ? landscapeAnchorMax : portraitMax_;
}

}  // namespace engine
