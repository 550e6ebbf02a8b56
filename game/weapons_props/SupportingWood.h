#pragma once
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

/// A plank that holds the leaning tower up: kinematic until any plank leaves the tower.
class SupportingWood : public engine::Component {
    COMPONENT(SupportingWood)
public:
    /// The plank's body.
    engine::Ref<engine::RigidBody> rigidbody;

    static void Reflect(engine::Reflector<SupportingWood>& r) {
        r.Field("rigidbody", &SupportingWood::rigidbody);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnWoodDrag();
};
