/*
 * Passes a push along a row: a domino that collides with another calls ApplyForce on it, and that
 * one's fall reaches the next.
 */
#include "game/weapons_props/Domino.h"

#include "engine/scene/SceneObject.h"

REGISTER_COMPONENT(Domino);

void Domino::Reflect(engine::Reflector<Domino>& r) {
    r.Field("force", &Domino::force, engine::FieldCheck::Between(-1e6, 1e6));
    r.Field("forceMode", &Domino::forceMode);
    r.Field("isFirst", &Domino::isFirst);
    r.Method("ApplyForce", &Domino::ApplyForce);
}

void Domino::Start() {
    _rb = GetComponent<engine::RigidBody>();
}

void Domino::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    if (auto* other = collision.gameObject->GetComponent<Domino>()) other->ApplyForce();
}

void Domino::ApplyForce() {
    // Neighbours collide with each other, so isHit keeps a push from bouncing back and forth.
    if (isFirst || isHit) return;
    isHit = true;
    if (engine::RigidBody* rb = _rb.Get())
        rb->AddForce(GetTransform().Forward() * force, forceMode);
}
