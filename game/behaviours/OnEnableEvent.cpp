/*
 * Forwards the component's enable callback to an editor event without arguments.
 */
#include "game/behaviours/OnEnableEvent.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(OnEnableEvent);

void OnEnableEvent::OnEnable() {
    eventEnable.Invoke();
}

}  // namespace Kestrelan::Tools
