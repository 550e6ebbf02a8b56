#pragma once
// Root of a user interface. Its size is that of the RectTransform on the same object.
#include "math/Vec3.h"
#include "reflect/Reflect.h"
#include "scene/Component.h"

namespace engine {

class Canvas : public Component {
    COMPONENT(Canvas)
public:
    /// The layout size the interface is designed for, in canvas units.
    Vec2 referenceResolution{1080, 1920};

    static void Reflect(Reflector<Canvas>& r);

    /// Width and height of the canvas's RectTransform; `referenceResolution` without one.
    Vec2 Size() const;
};

}  // namespace engine
