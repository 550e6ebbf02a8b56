#pragma once
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

/// A domino: the first one it touches pushes it over along its own forward axis, once. The
/// first domino of a row is only ever pushed by the player.
class Domino : public engine::Component {
    COMPONENT(Domino)
public:
    float force = 2;
    engine::ForceMode forceMode = engine::ForceMode::Impulse;
    bool isFirst = false;
    bool isHit = false;
    /// Own body, taken when the domino starts.
    engine::Ref<engine::RigidBody> _rb;

    static void Reflect(engine::Reflector<Domino>& r);

    /// Pushes this domino over unless it is the first or already pushed.
    void ApplyForce();

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
