#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Marks a body that tornadoes may pull; tested by presence.
class Pullable : public engine::Component {
    COMPONENT(Pullable)
};
