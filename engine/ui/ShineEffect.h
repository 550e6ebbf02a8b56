#pragma once
// A highlight band that sweeps across the picture on the same object: `location` 0 puts it at
// the picture's left edge, 1 at its right edge. The front end draws it over the picture,
// clipped to the picture's rectangle.
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class ShineEffect : public Component {
    COMPONENT(ShineEffect)
public:
    /// Where the band is across the picture, 0 to 1 (outside: beyond the edges, not drawn).
    float location = 0;
    /// Band width as a fraction of the picture's width.
    float width = 0.18f;
    /// Opacity of the band's centre.
    float strength = 0.45f;

    static void Reflect(Reflector<ShineEffect>& r) {
        r.Field("location", &ShineEffect::location);
        r.Field("width", &ShineEffect::width);
        r.Field("strength", &ShineEffect::strength);
    }
};

}  // namespace engine
