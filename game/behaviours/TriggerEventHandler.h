#pragma once
#include <string>

#include "engine/events/EditorEvent.h"
#include "engine/physics/components/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Relays the trigger notifications of bodies tagged `tagToCompare` to editor events that
/// receive the other scene object.
class TriggerEventHandler : public engine::Component {
    COMPONENT(TriggerEventHandler)

public:
    std::string tagToCompare = "Player";
    engine::EditorEvent1<engine::SceneObject*> eventEnter;
    engine::EditorEvent1<engine::SceneObject*> eventExit;
    engine::EditorEvent1<engine::SceneObject*> eventStay;

    static void Reflect(engine::Reflector<TriggerEventHandler>& r);

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    // The other collider's scene object when it carries the tag, else null.
    engine::SceneObject* Tagged(engine::Collider* other) const;
};

}  // namespace Kestrelan::Tools
