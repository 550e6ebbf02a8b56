#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Spins its object about its own axes.
class RotateObject : public engine::Component {
    COMPONENT(RotateObject)
public:
    /// Degrees per second about local x, y and z.
    engine::Vec3 rotationSpeed;

    static void Reflect(engine::Reflector<RotateObject>& r) {
        r.Field("rotationSpeed", &RotateObject::rotationSpeed);
    }
    void Update() override;
};

}  // namespace Kestrelan::Tools
