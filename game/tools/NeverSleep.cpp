/*
 * Applies a screen-wide sleep setting once, on waking, and keeps its owner across scene loads.
 */
#include "tools/NeverSleep.h"

#include "platform/Screen.h"
#include "scene/Scene.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(NeverSleep);

void NeverSleep::Awake() {
    engine::Screen::SetSleepTimeout(-1);
    engine::DontDestroyOnLoad(Owner());
}

}  // namespace Kestrelan::Tools
