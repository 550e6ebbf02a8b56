/*
 * Touching a ragdoll limb strips the Pullable components from the whole ragdoll it belongs to;
 * other collisions are ignored.
 */
#include "weapons_props/AntiTornado.h"

#include "physics/components/PhysicsTypes.h"
#include "ragdoll/PlayerRagdoll.h"
#include "ragdoll/Pullable.h"
#include "ragdoll/RagdollJoint.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

REGISTER_COMPONENT(AntiTornado);

void AntiTornado::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    auto* limb = collision.gameObject->GetComponent<RagdollJoint>();
    if (!limb) return;
    auto* ragdoll = limb->GetComponentInParent<PlayerRagdoll>();
    if (!ragdoll) return;
    // Destroy gets the component, not its owner, so the limb objects stay.
    for (Pullable* p : ragdoll->GetComponentsInChildren<Pullable>(true)) engine::Destroy(p);
}
