/*
 * Registers a component that carries no data or behaviour.
 */
#include "ragdoll/Pullable.h"

REGISTER_COMPONENT(Pullable);
