/*
 * Turns off the screen's sleep timeout on waking and keeps the owning object across scene loads.
 */
#include "game/behaviours/NeverSleep.h"

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(NeverSleep);

void NeverSleep::Awake() {
    engine::Screen::SetSleepTimeout(-1);
    engine::DontDestroyOnLoad(Owner());
}

}  // namespace Kestrelan::Tools
