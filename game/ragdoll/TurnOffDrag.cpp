/*
 * Looks up a drag component at start, or when TurnOff is called through reflection, and
 * deactivates its owner object.
 */
#include "game/ragdoll/TurnOffDrag.h"

#include "engine/scene/Scene.h"
#include "game/ragdoll/DragRigidbodyBetter.h"

REGISTER_COMPONENT(TurnOffDrag);

void TurnOffDrag::Reflect(engine::Reflector<TurnOffDrag>& r) {
    r.Method("TurnOff", &TurnOffDrag::TurnOff);
}

void TurnOffDrag::TurnOff() {
    if (auto* drag = Owner()->GetScene()->FindObjectOfType<DragRigidbodyBetter>())
        drag->Owner()->SetActive(false);
}
