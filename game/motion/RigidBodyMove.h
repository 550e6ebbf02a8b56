#pragma once
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

namespace Kestrelan::Tools {

/// Drives its body forward along its own forward axis at a steady speed, each physics step.
class RigidBodyMove : public engine::Component {
    COMPONENT(RigidBodyMove)
public:
    engine::Ref<engine::RigidBody> rb;
    /// Units per second.
    float movementSpeed = 5;

    static void Reflect(engine::Reflector<RigidBodyMove>& r) {
        r.Field("movementSpeed", &RigidBodyMove::movementSpeed);
    }

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
};

}  // namespace Kestrelan::Tools
