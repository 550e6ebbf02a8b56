/*
 * Raises the bottom anchor of its owner's rectangle by the banner's share of the height, with the
 * offsets zeroed so the anchors alone set the edges.
 */
#include "game/screens/SafeArea.h"

#include "engine/ui/RectTransform.h"
#include "game/ads/AdOverlay.h"

REGISTER_COMPONENT(SafeArea);

float SafeArea::BottomShare() {
    return AdOverlay::BannerShown() ? AdOverlay::BANNER_HEIGHT : 0.f;
}

// Runs from LateUpdate too, so a banner that comes or goes is followed without an event.
void SafeArea::Apply() {
    engine::RectTransform* rt = engine::RectTransform::Of(*Owner());
    if (!rt) return;
    const engine::Vec2 min{0, BottomShare()}, max{1, 1};
    // Written only on a change: the layout lays out what changed.
    if (rt->anchorMin == min && rt->anchorMax == max && rt->sizeDelta == engine::Vec2{} &&
        rt->anchoredPosition == engine::Vec2{})
        return;
    rt->anchorMin = min;
    rt->anchorMax = max;
    rt->sizeDelta = {};
    rt->anchoredPosition = {};
}
