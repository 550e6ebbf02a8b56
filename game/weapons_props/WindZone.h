#pragma once
#include <vector>

#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

/// A wind zone: every body inside its trigger is blown along `windDirection` in every physics
/// step, once per collider of it inside.
class WindZone : public engine::Component {
    COMPONENT(WindZone)
public:
    /// Bodies inside, one entry per collider that entered.
    std::vector<engine::Ref<engine::RigidBody>> RigidbodiesInWindZoneList;
    engine::Vec3 windDirection{0, 1, 0};
    float windStrength = 5;
    engine::ForceMode forceMode = engine::ForceMode::Acceleration;

    static void Reflect(engine::Reflector<WindZone>& r);

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
