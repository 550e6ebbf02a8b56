#include "game/motion/RigidBodyMove.h"

#include "engine/core/Time.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(RigidBodyMove);

void RigidBodyMove::Start() {
    rb = GetComponent<engine::RigidBody>();
}

void RigidBodyMove::FixedUpdate() {
    engine::RigidBody* body = rb.Get();
    if (!body) return;
    body->MovePosition(body->Position() +
                       GetTransform().Forward() * movementSpeed * engine::Time::FixedDeltaTime());
}

void RigidBodyMove::OnDisable() {
    engine::RigidBody* body = rb.Get();
    if (!body) return;
    // Stops it dead; a body that was kinematic to begin with (a car on rails) stays kinematic.
    const bool wasKinematic = body->IsKinematic();
    body->SetIsKinematic(true);
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->SetIsKinematic(wasKinematic);
    if (!wasKinematic) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
}

}  // namespace Kestrelan::Tools
