#pragma once
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

/// The seesaw's seat: when its rider is thrown off fast it kicks the rider's hips once, lets
/// the ragdoll go limp and, half a second later, makes the seesaw a damaging object.
class CheckRagdollSit : public engine::Component {
    COMPONENT(CheckRagdollSit)
public:
    /// The seesaw that becomes harmful after the kick.
    engine::Ref<engine::SceneObject> seesaw;
    /// The seated ragdoll's hip body.
    engine::Ref<engine::RigidBody> hipRigidbody;
    /// The seated ragdoll's bone root; its joints go limp.
    engine::Ref<engine::Transform> armature;
    /// Strength of the kick along the seat's up direction.
    float force = 0;
    engine::ForceMode forceMode = engine::ForceMode::Force;
    /// The kick has happened; the seat is spent.
    bool isExit = false;

    static void Reflect(engine::Reflector<CheckRagdollSit>& r);

    /// Kicks the hips once and frees the ragdoll.
    void ApplyForceToRagdoll();
    /// Goes limp now and arms the seesaw half a second later (real time).
    void FreeRagdoll();

    void OnTriggerExit(engine::Collider* other) override;
};
