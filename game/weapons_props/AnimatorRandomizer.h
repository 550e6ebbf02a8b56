#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

/// Starts its object's animator after a random real delay, so identical props move out of step.
class AnimatorRandomizer : public engine::Component {
    COMPONENT(AnimatorRandomizer)
public:
    engine::Ref<engine::Animator> animator;
    float minDelay = 0.5f;
    float maxDelay = 2;

    static void Reflect(engine::Reflector<AnimatorRandomizer>& r);

    void Awake() override;
    void Start() override;
};
