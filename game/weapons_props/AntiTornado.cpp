/*
 * Follows a collision from the touched object to its RagdollJoint, then up to the PlayerRagdoll
 * above it, and destroys the Pullable components found below that ragdoll.
 */
#include "game/weapons_props/AntiTornado.h"

#include "engine/physics/components/PhysicsTypes.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/ragdoll/Pullable.h"
#include "game/ragdoll/RagdollJoint.h"

REGISTER_COMPONENT(AntiTornado);

void AntiTornado::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    auto* limb = collision.gameObject->GetComponent<RagdollJoint>();
    if (!limb) return;
    auto* ragdoll = limb->GetComponentInParent<PlayerRagdoll>();
    if (!ragdoll) return;
    // One limb is enough: the search starts at the ragdoll, so the other limbs lose theirs too.
    for (Pullable* p : ragdoll->GetComponentsInChildren<Pullable>(true)) engine::Destroy(p);
}
