/*
 * Watches for bodies with SupportingWood leaving the trigger and raises an event through
 * EventManager, so it needs no references to the planks.
 */
#include "game/weapons_props/Pisa.h"

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "game/core/EventManager.h"
#include "game/weapons_props/SupportingWood.h"

REGISTER_COMPONENT(Pisa);

void Pisa::OnTriggerExit(engine::Collider* other) {
    engine::RigidBody* body = other ? other->AttachedRigidbody() : nullptr;
    if (body && body->GetComponent<SupportingWood>()) EventManager::DoFireWoodDrag();
}
