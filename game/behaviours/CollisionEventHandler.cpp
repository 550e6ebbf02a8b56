/*
 * Filters physics contacts by tag and relays the matching ones to editor events. Each of the three
 * callbacks asks Tagged first and then invokes its own event, so enter, stay and exit share one
 * filter.
 */
#include "game/behaviours/CollisionEventHandler.h"

#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(CollisionEventHandler);

void CollisionEventHandler::Reflect(engine::Reflector<CollisionEventHandler>& r) {
    r.Field("tagToCompare", &CollisionEventHandler::tagToCompare);
    r.Field("eventEnter", &CollisionEventHandler::eventEnter);
    r.Field("eventExit", &CollisionEventHandler::eventExit);
    r.Field("eventStay", &CollisionEventHandler::eventStay);
}

// The null test comes first because a collision may carry no scene object, and CompareTag is
// called through that pointer; such a contact counts as untagged.
bool CollisionEventHandler::Tagged(const engine::Collision& collision) const {
    return collision.gameObject && collision.gameObject->CompareTag(tagToCompare);
}

void CollisionEventHandler::OnCollisionEnter(const engine::Collision& collision) {
    if (Tagged(collision)) eventEnter.Invoke();
}

void CollisionEventHandler::OnCollisionStay(const engine::Collision& collision) {
    if (Tagged(collision)) eventStay.Invoke();
}

void CollisionEventHandler::OnCollisionExit(const engine::Collision& collision) {
    if (Tagged(collision)) eventExit.Invoke();
}

}  // namespace Kestrelan::Tools
