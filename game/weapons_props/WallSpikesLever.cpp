/*
 * Plays the "SpikesClose" animation on the spikes' animator when an object tagged "Lever" collides
 * with this one.
 */
#include "game/weapons_props/WallSpikesLever.h"

#include "engine/anim/Animator.h"
#include "engine/physics/components/PhysicsTypes.h"
#include "engine/scene/SceneObject.h"

REGISTER_COMPONENT(WallSpikesLever);

void WallSpikesLever::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Lever")) return;
    if (engine::Animator* a = spikesAnimator.Get()) a->Play("SpikesClose");
}
