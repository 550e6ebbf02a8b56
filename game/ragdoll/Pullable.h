#pragma once
#include "reflect/Reflect.h"
#include "scene/Component.h"

/// Marks a body that tornadoes may pull; tested by presence.
class Pullable : public engine::Component {
    COMPONENT(Pullable)
};
