/*
 * Registers a marker component that has no behaviour of its own.
 */
#include "game/ragdoll/Intrectable.h"

REGISTER_COMPONENT(Intrectable);
