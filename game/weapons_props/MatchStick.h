#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// A match: touching the rocket's igniter launches the rocket, and the match is spent.
class MatchStick : public engine::Component {
    COMPONENT(MatchStick)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
