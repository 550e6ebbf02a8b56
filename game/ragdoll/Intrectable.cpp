/*
 * Registers a marker component with no data or behaviour.
 */
#include "ragdoll/Intrectable.h"

REGISTER_COMPONENT(Intrectable);
