#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Orbits its object about the world up axis through a point it keeps looking at.
class RotateCameraAround : public engine::Component {
    COMPONENT(RotateCameraAround)
public:
    engine::Ref<engine::Transform> objectLookAt;
    /// Degrees per second.
    float speed = 10;

    static void Reflect(engine::Reflector<RotateCameraAround>& r) {
        r.Field("objectLookAt", &RotateCameraAround::objectLookAt);
        r.Field("speed", &RotateCameraAround::speed);
    }
    void Start() override;
    void Update() override;
};

}  // namespace Kestrelan::Tools
