/*
 * Declares a component that turns tagged collisions into editor events without arguments. The tag
 * and the events are public fields exposed through Reflect, while the private Tagged check decides
 * which contacts pass.
 */
#pragma once
#include <string>

#include "engine/events/EditorEvent.h"
#include "engine/physics/components/PhysicsTypes.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Relays the contacts with objects tagged `tagToCompare` to editor events.
class CollisionEventHandler : public engine::Component {
    COMPONENT(CollisionEventHandler)

public:
    // One tag serves all three events, so changing it while objects touch also changes which stay
    // and exit contacts pass.
    std::string tagToCompare = "Player";
    engine::EditorEvent eventEnter;
    engine::EditorEvent eventExit;
    engine::EditorEvent eventStay;

    static void Reflect(engine::Reflector<CollisionEventHandler>& r);

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    bool Tagged(const engine::Collision& collision) const;
};

}  // namespace Kestrelan::Tools
