/*
 * Registers a marker component that has no code of its own.
 */
#include "game/weapons_props/Matches.h"

REGISTER_COMPONENT(Matches);
