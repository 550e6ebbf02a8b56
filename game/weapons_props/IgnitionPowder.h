#pragma once
#include "reflect/Reflect.h"
#include "scene/Component.h"

/// Marks an object that lights a fuse; tested by presence.
class IgnitionPowder : public engine::Component {
    COMPONENT(IgnitionPowder)
};
