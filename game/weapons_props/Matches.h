#pragma once
#include "reflect/Reflect.h"
#include "scene/Component.h"

/// Marks the box of matches beside a firework; it has no behaviour.
class Matches : public engine::Component {
    COMPONENT(Matches)
};
