/*
 * Plays the jaw-closing clip on the referenced animator when something tagged "Character" hits
 * this object; a contact that reports no object is ignored.
 */
#include "weapons_props/BearTrapTrigger.h"

#include "anim/Animator.h"
#include "physics/components/PhysicsTypes.h"
#include "scene/SceneObject.h"

REGISTER_COMPONENT(BearTrapTrigger);

void BearTrapTrigger::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Character")) return;
    if (engine::Animator* a = animator.Get()) a->Play("BearTrapClose");
}
