/*
 * Holds the current engine's replay recorder from OnEnable to OnDisable, and does nothing when no
 * engine exists.
 */
#include "engine/replay/PausesReplay.h"

#include "engine/core/Engine.h"
#include "engine/replay/ReplayRecorder.h"

namespace engine {

REGISTER_COMPONENT(PausesReplay);

void PausesReplay::OnEnable() {
    if (Engine::Exists()) Engine::Current().Replay().Pause(true);
}

void PausesReplay::OnDisable() {
    if (Engine::Exists()) Engine::Current().Replay().Pause(false);
}

}  // namespace engine
