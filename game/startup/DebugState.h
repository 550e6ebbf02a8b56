#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/startup/DebuggerState.h"

/// Switches the engine log off for the whole app when its scene is a release build.
class DebugState : public engine::Component {
    COMPONENT(DebugState)
public:
    DebuggerState debugState = DebuggerState::InProduction;

    static void Reflect(engine::Reflector<DebugState>& r);

    void Start() override;
};
