/*
 * Turns the engine log off in Start when the scene is marked Release, and does nothing otherwise.
 */
#include "game/startup/DebugState.h"

#include "engine/core/Log.h"

REGISTER_COMPONENT(DebugState);

void DebugState::Reflect(engine::Reflector<DebugState>& r) {
    r.Field("debugState", &DebugState::debugState);
}

void DebugState::Start() {
    if (debugState == DebuggerState::Release) engine::Log::SetEnabled(false);
}
