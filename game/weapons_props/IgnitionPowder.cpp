/*
 * Registers the marker that AerialFireworkThread looks for on entering bodies.
 */
#include "game/weapons_props/IgnitionPowder.h"

REGISTER_COMPONENT(IgnitionPowder);
