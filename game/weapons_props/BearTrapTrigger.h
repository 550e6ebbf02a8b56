#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

/// The bear trap's plate: a ragdoll touching it snaps the jaws shut.
class BearTrapTrigger : public engine::Component {
    COMPONENT(BearTrapTrigger)
public:
    engine::Ref<engine::Animator> animator;

    static void Reflect(engine::Reflector<BearTrapTrigger>& r) {
        r.Field("animator", &BearTrapTrigger::animator);
    }
    void OnCollisionEnter(const engine::Collision& collision) override;
};
