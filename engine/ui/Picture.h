#pragma once
// A picture of the user interface: a named sprite tinted by its colour, optionally showing
// only a part of itself (progress bars, health bars, countdown rings).
#include <string>
#include <vector>

#include "engine/ui/FillMethod.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Picture : public Graphic {
    COMPONENT(Picture)
public:
    /// Name of the sprite drawn; empty draws a plain rectangle in `color`.
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    /// The shown part, 0 to 1 (values outside are read as the nearest end).
    float fillAmount = 1;

    static void Reflect(Reflector<Picture>& r);

    /// `fillAmount` clamped to 0..1; 1 when the picture does not fill.
    float FillFraction() const;
    /// The shown part of the screen rectangle for None, Horizontal and Vertical (from the left
    /// or bottom edge); the whole rectangle for Radial.
    engine::Rect FilledRect() const;
    /// The shown part for Radial as a triangle fan in screen pixels: the centre, then points
    /// on the rectangle's edge from twelve o'clock clockwise through FillFraction x 360
    /// degrees (every corner passed included). Empty for other methods or nothing shown.
    std::vector<Vec2> RadialFan() const;
};

}  // namespace engine
