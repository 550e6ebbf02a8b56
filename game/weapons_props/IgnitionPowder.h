#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Marks an object that lights a fuse; tested by presence.
class IgnitionPowder : public engine::Component {
    COMPONENT(IgnitionPowder)
};
