/*
 * Raises the fire-wood-drag event when a supporting plank leaves the trigger. SupportingWood is
 * looked up on the collider's rigid body, so the collider itself may sit on a child object.
 */
#include "weapons_props/Pisa.h"

#include "core/EventManager.h"
#include "physics/components/Collider.h"
#include "physics/components/RigidBody.h"
#include "weapons_props/SupportingWood.h"

REGISTER_COMPONENT(Pisa);

void Pisa::OnTriggerExit(engine::Collider* other) {
    engine::RigidBody* body = other ? other->AttachedRigidbody() : nullptr;
    if (body && body->GetComponent<SupportingWood>()) EventManager::DoFireWoodDrag();
}
