/*
 * Forwards the component's disable callback to an editor event without arguments.
 */
#include "game/behaviours/OnDisableEvent.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(OnDisableEvent);

void OnDisableEvent::OnDisable() {
    eventDisable.Invoke();
}

}  // namespace Kestrelan::Tools
