/*
 * Works out which part of a picture's screen rectangle is shown for its fill method and amount.
 * FillFraction turns the raw amount into a usable fraction, and the two shape methods build on it:
 * FilledRect shortens one side of the rectangle, while RadialFan builds a polygon. Both start from
 * ScreenRect at call time and keep no state.
 */
#include "engine/ui/Picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

REGISTER_COMPONENT(Picture);

void Picture::Reflect(Reflector<Picture>& r) {
    ReflectGraphic(r);
    r.Field("sprite", &Picture::sprite);
    r.Field("fillMethod", &Picture::fillMethod);
    r.Field("fillAmount", &Picture::fillAmount, FieldCheck::Between(0, 1));
}

float Picture::FillFraction() const {
    if (fillMethod == FillMethod::None) return 1;
    // std::clamp hands a NaN back unchanged, since its comparisons are all false, so NaN is caught
    // first and shows nothing.
    if (std::isnan(fillAmount)) return 0;
    return std::clamp(fillAmount, 0.f, 1.f);
}

engine::Rect Picture::FilledRect() const {
    engine::Rect r = ScreenRect();
    if (fillMethod == FillMethod::Horizontal)
        r.width *= FillFraction();
    else if (fillMethod == FillMethod::Vertical)
        r.height *= FillFraction();
    return r;
}

std::vector<Vec2> Picture::RadialFan() const {
    std::vector<Vec2> fan;
    const float f = FillFraction();
    const engine::Rect r = ScreenRect();
    if (fillMethod != FillMethod::Radial || f <= 0 || r.width <= 0 || r.height <= 0) return fan;
    const Vec2 c = r.Center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // The point of the edge straight out from the centre at `a` radians clockwise from up.
    auto edge = [&](float a) {
        const float dx = std::sin(a), dy = std::cos(a);
        // A ray almost parallel to an edge pair never meets it; infinity leaves the other pair to
        // decide the distance.
        const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : INFINITY;
        const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : INFINITY;
        const float t = std::min(tx, ty);
        return Vec2{c.x + dx * t, c.y + dy * t};
    };
    const float sweep = f * 2 * std::numbers::pi_v<float>;
    const float corner = std::atan2(hw, hh);  // top-right corner, clockwise from up
    const float corners[] = {corner, std::numbers::pi_v<float> - corner,
                             std::numbers::pi_v<float> + corner,
                             2 * std::numbers::pi_v<float> - corner};
    fan.push_back(c);
    fan.push_back(edge(0));
    // On a square at 0.5 the sweep is 180 degrees, so the corners at 45 and 135 are added before
    // the end point at the bottom.
    for (float a : corners)
        if (a < sweep) fan.push_back(edge(a));
    fan.push_back(edge(sweep));
    return fan;
}

}  // namespace engine
