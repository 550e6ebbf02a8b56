/*
 * Frees the plank's body when EventManager reports a wood drag, listening only while enabled.
 */
#include "game/weapons_props/SupportingWood.h"

#include "game/core/EventManager.h"

REGISTER_COMPONENT(SupportingWood);

void SupportingWood::OnEnable() {
    EventManager::OnWoodDrag.Subscribe(this, &SupportingWood::OnWoodDrag);
}
void SupportingWood::OnDisable() {
    EventManager::OnWoodDrag.Unsubscribe(this, &SupportingWood::OnWoodDrag);
}

void SupportingWood::OnWoodDrag() {
    if (engine::RigidBody* rb = rigidbody.Get()) {
        rb->SetIsKinematic(false);
        // A sleeping body is not simulated, so it is woken to fall at once.
        rb->WakeUp();
    }
}
