#pragma once
#include "engine/events/EditorEvent.h"
#include "engine/physics/components/PhysicsTypes.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

/// Kills a ragdoll outright on contact and tears off the limb that touched it.
class Killer : public engine::Component {
    COMPONENT(Killer)
public:
    /// Push the body that is hit.
    bool applyForce = false;
    /// Push strength per metre of the contact's distance from this object's origin.
    float forceAmount = 50;
    engine::ForceMode forceMode = engine::ForceMode::Force;
    /// Called after every kill (content reactions).
    engine::EditorEvent onKill;

    static void Reflect(engine::Reflector<Killer>& r);

    void OnCollisionEnter(const engine::Collision& collision) override;
};
