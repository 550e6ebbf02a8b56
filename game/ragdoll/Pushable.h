#pragma once
#include "reflect/Reflect.h"
#include "scene/Component.h"

/// Marks a body that counts as a ragdoll on a seesaw seat; tested by presence.
class Pushable : public engine::Component {
    COMPONENT(Pushable)
};
