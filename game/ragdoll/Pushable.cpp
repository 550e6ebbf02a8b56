/*
 * Registers a marker component that has no behaviour of its own.
 */
#include "game/ragdoll/Pushable.h"

REGISTER_COMPONENT(Pushable);
