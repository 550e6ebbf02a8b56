/*
 * Swaps an object for its broken template when something on the breaker layer enters the trigger,
 * then pushes nearby bodies outwards. OnTriggerEnter only checks the layer; BreakApart does the
 * work and can also be called directly.
 */
#include "game/weapons_props/Break.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"

REGISTER_COMPONENT(Break);

void Break::Reflect(engine::Reflector<Break>& r) {
    r.Field("brokenObject", &Break::brokenObject);
    r.Field("radius", &Break::radius, engine::FieldCheck::Between(0, 1000));
    r.Field("power", &Break::power, engine::FieldCheck::Between(0, 1e6));
    r.Field("upwards", &Break::upwards);
}

void Break::OnTriggerEnter(engine::Collider* other) {
    if (other && other->Owner()->Layer() == kBreakerLayer) BreakApart();
}

void Break::BreakApart() {
    if (broken_) return;
    // Set before anything else, because destruction is deferred and a second trigger in the same
    // frame would otherwise spawn another copy.
    broken_ = true;
    engine::Transform& t = GetTransform();
    // The pose is read before the object is given up, and the copy and the blast both use it.
    const engine::Vec3 pos = t.Position();
    const engine::Quat rot = t.Rotation();
    const engine::Vec3 scale = t.LocalScale();
    engine::Destroy(Owner());
    // Without a template the object still vanishes and the blast still happens.
    if (engine::SceneObject* tpl = brokenObject.Get()) {
        if (engine::SceneObject* copy = engine::Instantiate(tpl, pos, rot))
            copy->GetTransform().SetLocalScale(scale);
    }
    std::vector<engine::RigidBody*> pushed;
    for (engine::Collider* c : engine::Physics::OverlapSphere(pos, radius)) {
        engine::RigidBody* rb = c->AttachedRigidbody();
        if (!rb) continue;
        rb->AddExplosionForce(power, pos, radius, upwards, engine::ForceMode::Force);
    }
}
