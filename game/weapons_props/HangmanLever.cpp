/*
 * Turns a hit from an object tagged "Lever" into a delayed execution. OnCollisionEnter starts the
 * lever clip and schedules BreakRagdoll, which jerks the head, breaks the ragdoll's joints and
 * then enables the floor collider. Each reference is checked separately, so a missing one skips
 * its own step and not the rest.
 */
#include "game/weapons_props/HangmanLever.h"

#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(HangmanLever);

void HangmanLever::Reflect(engine::Reflector<HangmanLever>& r) {
    r.Field("animator", &HangmanLever::animator);
    r.Field("ragdoll", &HangmanLever::ragdoll);
    r.Field("floorCollider", &HangmanLever::floorCollider);
    r.Field("bodyHead", &HangmanLever::bodyHead);
    r.Method("BreakRagdoll", &HangmanLever::BreakRagdoll);
}

void HangmanLever::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Lever")) return;
    if (engine::Animator* a = animator.Get()) a->Play("LeverPull");
    Invoke([this] { BreakRagdoll(); }, 1.2f);
}

void HangmanLever::BreakRagdoll() {
    engine::RigidBody* head = bodyHead.Get();
    if (head) {
        // The mass is raised before the blast, which is centred on the head itself.
        head->SetMass(100);
        head->AddExplosionForce(1000, head->Position(), 10, 0, engine::ForceMode::Force);
    }
    PlayerRagdoll* victim = ragdoll.Get();
    if (victim) {
        if (auto* rb = victim->GetComponent<engine::RigidBody>(); rb && head)
            rb->AddForce(head->Position());
        // Runs even when no head is assigned.
        victim->JointBroken();
    }
    if (engine::Collider* floor = floorCollider.Get()) floor->SetEnabled(true);
}
