/*
 * Bursts a hydrant on a press or on contact with a ragdoll limb. Update casts a ray from the main
 * camera through the pointer, OnCollisionEnter looks for a RagdollJoint, and both end in Explode.
 * That method frees the cap, swaps the two effects and disables the component, so the polling
 * stops.
 */
#include "game/weapons_props/Hydrant.h"

#include "engine/input/Input.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/ragdoll/RagdollJoint.h"

REGISTER_COMPONENT(Hydrant);

void Hydrant::Reflect(engine::Reflector<Hydrant>& r) {
    r.Field("cap", &Hydrant::cap);
    r.Field("InitParticle", &Hydrant::InitParticle);
    r.Field("WaterStreamParticle", &Hydrant::WaterStreamParticle);
    r.Field("rocketExplosionForce", &Hydrant::rocketExplosionForce,
            engine::FieldCheck::Between(0, 1e6));
    r.Method("Explode", &Hydrant::Explode);
}

void Hydrant::Start() {
    cam = engine::Camera::Main();
    isExploded = false;
}

void Hydrant::OnEnable() {
    // Puts the effects in their unburst state whatever the scene was saved with.
    if (auto* o = WaterStreamParticle.Get()) o->SetActive(false);
    if (auto* o = InitParticle.Get()) o->SetActive(true);
}

void Hydrant::Update() {
    if (isExploded || !engine::Input::GetMouseButton(0)) return;
    engine::Camera* camera = cam.Get();
    if (!camera) return;
    const engine::Vec2 p = engine::Input::MousePosition();
    const engine::Ray ray = camera->ScreenPointToRay({p.x, p.y, 0});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit)) return;
    // Any hydrant under the finger sets off every hydrant: each one runs this same test. Only
    // the object that carries a Hydrant counts; its cap is a body of its own and does not.
    if (hit.collider && hit.collider->GetComponent<Hydrant>()) Explode();
}

void Hydrant::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->GetComponent<RagdollJoint>()) Explode();
}

void Hydrant::Explode() {
    if (isExploded) return;
    isExploded = true;
    // Stops tweens that target this transform before the burst.
    engine::Tweens::Kill(&GetTransform());
    if (engine::RigidBody* rb = cap.Get()) {
        // A kinematic body ignores forces, so this must come before the impulse.
        rb->SetIsKinematic(false);
        // An impulse changes speed by impulse over mass: the default 15 sends a 1 kg cap up at 15
        // m/s, and a 3 kg one at 5 m/s.
        rb->AddForce(engine::Vec3::Up() * rocketExplosionForce, engine::ForceMode::Impulse);
    }
    if (auto* o = InitParticle.Get()) o->SetActive(false);
    if (auto* o = WaterStreamParticle.Get()) o->SetActive(true);
    SetEnabled(false);
}
