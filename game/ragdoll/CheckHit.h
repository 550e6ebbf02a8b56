#pragma once
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

/// The seesaw's hit pad: a ragdoll landing in it releases the opposite seat and slams it down,
/// which throws the seated rider up.
class CheckHit : public engine::Component {
    COMPONENT(CheckHit)
public:
    /// The opposite seat's body, kinematic until launched.
    engine::Ref<engine::RigidBody> rightSeat;
    /// Strength of the downward push.
    float force = 0;
    engine::ForceMode forceMode = engine::ForceMode::Force;

    static void Reflect(engine::Reflector<CheckHit>& r);

    void OnTriggerEnter(engine::Collider* other) override;
};
