/*
 * Registers a marker component that has no behaviour of its own.
 */
#include "game/ragdoll/Pullable.h"

REGISTER_COMPONENT(Pullable);
