#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// The leaning tower's trigger: a supporting plank pulled out of it lets every plank fall free.
class Pisa : public engine::Component {
    COMPONENT(Pisa)
public:
    void OnTriggerExit(engine::Collider* other) override;
};
