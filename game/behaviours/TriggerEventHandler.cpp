/*
 * Relays trigger callbacks to editor events when the other object carries the wanted tag. All
 * three callbacks go through Tagged, which both filters and supplies the argument, so the events
 * receive a non-null scene object.
 */
#include "game/behaviours/TriggerEventHandler.h"

#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(TriggerEventHandler);

void TriggerEventHandler::Reflect(engine::Reflector<TriggerEventHandler>& r) {
    r.Field("tagToCompare", &TriggerEventHandler::tagToCompare);
    r.Field("eventEnter", &TriggerEventHandler::eventEnter);
    r.Field("eventExit", &TriggerEventHandler::eventExit);
    r.Field("eventStay", &TriggerEventHandler::eventStay);
}

// Returns the object rather than a bool so callers need not look up the owner again. A null
// collider, a missing owner and a wrong tag all give null.
engine::SceneObject* TriggerEventHandler::Tagged(engine::Collider* other) const {
    engine::SceneObject* go = other ? other->Owner() : nullptr;
    return go && go->CompareTag(tagToCompare) ? go : nullptr;
}

void TriggerEventHandler::OnTriggerEnter(engine::Collider* other) {
    if (engine::SceneObject* go = Tagged(other)) eventEnter.Invoke(go);
}

void TriggerEventHandler::OnTriggerStay(engine::Collider* other) {
    if (engine::SceneObject* go = Tagged(other)) eventStay.Invoke(go);
}

void TriggerEventHandler::OnTriggerExit(engine::Collider* other) {
    if (engine::SceneObject* go = Tagged(other)) eventExit.Invoke(go);
}

}  // namespace Kestrelan::Tools
