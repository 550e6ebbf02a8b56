/*
 * Keeps a value in range and mirrors it in the anchors of the fill and handle. Pointer input
 * becomes a fraction of the rectangle in SetFromPointer, then a value in SetNormalizedValue, and
 * like SetValue it ends in Set, which stores, redraws and notifies in that order. Readers go
 * through Value, which clamps again because the limits are plain fields that may change after the
 * value was stored.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

REGISTER_COMPONENT(Slider);

void Slider::Reflect(Reflector<Slider>& r) {
    ReflectSelectable(r);
    r.Field("minValue", &Slider::minValue);
    r.Field("maxValue", &Slider::maxValue);
    r.Field("wholeNumbers", &Slider::wholeNumbers);
    r.Field("value", &Slider::value_);
    r.Field("direction", &Slider::direction);
    r.Field("fillRect", &Slider::fillRect);
    r.Field("handleRect", &Slider::handleRect);
    r.Field("onValueChanged", &Slider::onValueChanged);
    r.Method("SetValue", &Slider::SetValue);
}

float Slider::Clamp(float v) const {
    // std::clamp requires its lower bound not to exceed the upper, so a maxValue below minValue is
    // raised to it.
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = minValue;
    // Rounding comes before the clamp so that it cannot push the result past a bound.
    if (wholeNumbers) v = std::round(v);
    return std::clamp(v, minValue, hi);
}

float Slider::Value() const {
    return Clamp(value_);
}

void Slider::Set(float v, bool notify) {
    // The old value is read through the clamp, so a stored value outside the range counts as the
    // bound it was shown at. Listeners run last and find the new value and anchors in place.
    const float before = Value();
    value_ = Clamp(v);
    UpdateVisuals();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::NormalizedValue() const {
    const float range = maxValue - minValue;
    return range > 0 ? (Value() - minValue) / range : 0;
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

void Slider::OnEnable() {
    // Reflection fills value_ directly, without passing through Set, so the anchors are brought
    // into line here.
    UpdateVisuals();
}

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}
bool Slider::Vertical() const {
    return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
}

void Slider::SetFromPointer(Vec2 p) {
    if (!IsInteractable()) return;
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const engine::Rect r = rt->ScreenRect();
    const float length = Vertical() ? r.height : r.width;
    if (length <= 0) return;
    float t = std::clamp((Vertical() ? p.y - r.y : p.x - r.x) / length, 0.f, 1.f);
    // The pointer fraction runs from the left or bottom; for RightToLeft, a press a quarter of the
    // way across means 0.75.
    if (Reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    const int axis = Vertical() ? 1 : 0;
    auto at = [axis](Vec2& v) -> float& { return axis ? v.y : v.x; };
    if (RectTransform* fill = fillRect.Get()) {
        // Reversed with t = 0.3, the fill spans 0.7 to 1 and the handle sits at 0.7, the fill's
        // moving end. The anchors of the other axis are left alone.
        at(fill->anchorMin) = Reversed() ? 1 - t : 0;
        at(fill->anchorMax) = Reversed() ? 1 : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        if (Reversed()) t = 1 - t;
        at(handle->anchorMin) = t;
        at(handle->anchorMax) = t;
    }
}

}  // namespace engine
