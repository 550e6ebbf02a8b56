#pragma once
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class Animator;
}
class PlayerRagdoll;

/// The gallows: something tagged "Lever" hitting the lever pulls it, and 1.2 s later the trap
/// opens and the hanged ragdoll dies.
class HangmanLever : public engine::Component {
    COMPONENT(HangmanLever)
public:
    engine::Ref<engine::Animator> animator;
    /// The ragdoll on the gallows.
    engine::Ref<PlayerRagdoll> ragdoll;
    /// The floor under the drop, enabled after it.
    engine::Ref<engine::Collider> floorCollider;
    /// That ragdoll's head.
    engine::Ref<engine::RigidBody> bodyHead;

    static void Reflect(engine::Reflector<HangmanLever>& r);

    /// Yanks the head and kills the hanged ragdoll.
    void BreakRagdoll();
    void OnCollisionEnter(const engine::Collision& collision) override;
};
