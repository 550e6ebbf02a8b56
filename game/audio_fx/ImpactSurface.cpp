/*
 * Registers ImpactSurface, the marker that ImpactSounds::KindOf looks for above a collider.
 */
#include "game/audio_fx/ImpactSurface.h"

REGISTER_COMPONENT(ImpactSurface);
