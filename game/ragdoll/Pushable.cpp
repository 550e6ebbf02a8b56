/*
 * Registers an empty component that acts purely as a marker.
 */
#include "ragdoll/Pushable.h"

REGISTER_COMPONENT(Pushable);
