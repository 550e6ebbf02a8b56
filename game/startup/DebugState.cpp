#include "startup/DebugState.h"

#include "core/Log.h"

REGISTER_COMPONENT(DebugState);

void DebugState::Reflect(engine::Reflector<DebugState>& r) {
    r.Field("debugState", &DebugState::debugState);
}

void DebugState::Start() {
    if (debugState == DebuggerState::Release) engine::Log::SetEnabled(false);
}
