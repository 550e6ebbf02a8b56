#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Marks an object on which a tap counts as a tap on a ragdoll limb, not on empty ground.
class Intrectable : public engine::Component {
    COMPONENT(Intrectable)
};
