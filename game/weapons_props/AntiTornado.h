#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// A ragdoll limb touching this object frees that ragdoll from every tornado for good.
class AntiTornado : public engine::Component {
    COMPONENT(AntiTornado)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
