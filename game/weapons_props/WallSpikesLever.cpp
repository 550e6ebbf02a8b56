/*
 * Filters collisions by tag: a hit from a "Lever" object plays the "SpikesClose" state, and
 * without an animator nothing happens.
 */
#include "weapons_props/WallSpikesLever.h"

#include "anim/Animator.h"
#include "physics/components/PhysicsTypes.h"
#include "scene/SceneObject.h"

REGISTER_COMPONENT(WallSpikesLever);

void WallSpikesLever::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Lever")) return;
    if (engine::Animator* a = spikesAnimator.Get()) a->Play("SpikesClose");
}
