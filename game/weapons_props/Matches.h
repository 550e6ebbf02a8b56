#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Marks the box of matches beside a firework; it has no behaviour.
class Matches : public engine::Component {
    COMPONENT(Matches)
};
