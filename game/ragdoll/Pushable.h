#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Marks a body that counts as a ragdoll on a seesaw seat; tested by presence.
class Pushable : public engine::Component {
    COMPONENT(Pushable)
};
