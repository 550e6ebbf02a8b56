#pragma once
#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"

/// Relays the break of a joint on its object to content-wired listeners, so level props can
/// react to their own joints breaking without code.
class JointEventHandler : public engine::Component {
    COMPONENT(JointEventHandler)
public:
    /// Called with the force that broke the joint.
    engine::EditorEvent1<float> JointBreak;

    static void Reflect(engine::Reflector<JointEventHandler>& r) {
        r.Field("JointBreak", &JointEventHandler::JointBreak);
    }

    void OnJointBreak(float breakForce) override;
};
