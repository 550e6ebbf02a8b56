#pragma once
#include "engine/events/EditorEvent.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

/// A spear: thrown into a ragdoll it reports the hit, then sticks in the spine of its ragdoll
/// and can hit again 10 s later.
class SpearHitter : public engine::Component {
    COMPONENT(SpearHitter)
public:
    bool calledOnce = false;
    /// The collider that hits; off once the spear sticks.
    engine::Ref<engine::Collider> firstCollider;
    /// The collider of a stuck spear.
    engine::Ref<engine::Collider> secondCollider;
    /// The spine the spear sticks to.
    engine::Ref<engine::Transform> playerSpine;
    /// Own body, taken when the spear starts.
    engine::Ref<engine::RigidBody> rb;
    /// Content reactions to a hit.
    engine::EditorEvent spearHit;
    bool spineAttached = false;

    static void Reflect(engine::Reflector<SpearHitter>& r);

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void ColliderChanger();
    void Enabler() { calledOnce = false; }
};
