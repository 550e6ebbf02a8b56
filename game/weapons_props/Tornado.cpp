#include "game/weapons_props/Tornado.h"

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "game/ragdoll/Pullable.h"

REGISTER_COMPONENT(Tornado);

void Tornado::OnTriggerStay(engine::Collider* other) {
    if (!other) return;
    // The body on the collider's own object, as the collider's object is what stays inside.
    auto* rb = other->GetComponent<engine::RigidBody>();
    if (!rb || !rb->GetComponent<Pullable>()) return;
    rb->AddForce({0, upwardForce, 0}, engine::ForceMode::Force);
    engine::Vec3 d = (rb->Position() - GetTransform().Position()) + engine::Vec3{0, -1, 0};
    const float len = d.Length();
    d = len > 0.00001f ? d / len : engine::Vec3{};
    rb->AddForce(d * -outwardForce, engine::ForceMode::Force);
}
