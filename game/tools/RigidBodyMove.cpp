/*
 * Pushes a rigid body along its object's forward direction on each physics step and halts it when
 * disabled.
 */
#include "tools/RigidBodyMove.h"

#include "core/Time.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(RigidBodyMove);

void RigidBodyMove::Start() { rb = GetComponent<engine::RigidBody>(); }

void RigidBodyMove::FixedUpdate() {
    engine::RigidBody* body = rb.Get();
    if (!body) return;
    body->MovePosition(body->Position() + GetTransform().Forward() * movementSpeed * engine::Time::FixedDeltaTime());
}

void RigidBodyMove::OnDisable() {
    engine::RigidBody* body = rb.Get();
    if (!body) return;
    // The body ends up non-kinematic, whatever it was before.
    body->SetIsKinematic(true);
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->SetIsKinematic(false);
}

}  // namespace Kestrelan::Tools
