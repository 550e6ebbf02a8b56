/*
 * Plays the closing clip when an object tagged "Character" hits the plate; the tag is read from
 * the touched object itself, not its parents.
 */
#include "game/weapons_props/BearTrapTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/physics/components/PhysicsTypes.h"
#include "engine/scene/SceneObject.h"

REGISTER_COMPONENT(BearTrapTrigger);

void BearTrapTrigger::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Character")) return;
    if (engine::Animator* a = animator.Get()) a->Play("BearTrapClose");
}
