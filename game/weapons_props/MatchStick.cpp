/*
 * Launches the rocket found at or above the touched igniter.
 */
#include "game/weapons_props/MatchStick.h"

#include "engine/core/Log.h"
#include "engine/physics/components/PhysicsTypes.h"
#include "engine/scene/SceneObject.h"
#include "game/weapons_props/RocketAnimation.h"

REGISTER_COMPONENT(MatchStick);

void MatchStick::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("RocketIgniter")) return;
    engine::Log::Info("Ignition");
    if (auto* rocket = collision.gameObject->GetComponentInParent<RocketAnimation>())
        rocket->PlayAnimation();
    // The match is used up by any object with the igniter tag, even if no RocketAnimation is found
    // above it.
    Owner()->SetActive(false);
}
