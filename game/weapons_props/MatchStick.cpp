/*
 * Passes a match's contact with an object tagged "RocketIgniter" on to the RocketAnimation found
 * from that object up through its parents. The match is switched off even when no rocket is found.
 */
#include "weapons_props/MatchStick.h"

#include "core/Log.h"
#include "physics/components/PhysicsTypes.h"
#include "scene/SceneObject.h"
#include "weapons_props/RocketAnimation.h"

REGISTER_COMPONENT(MatchStick);

void MatchStick::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("RocketIgniter")) return;
    engine::Log::Info("Ignition");
    if (auto* rocket = collision.gameObject->GetComponentInParent<RocketAnimation>()) rocket->PlayAnimation();
    Owner()->SetActive(false);
}
