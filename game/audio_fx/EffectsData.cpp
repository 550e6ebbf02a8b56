/*
 * Registers EffectsData, the catalogue type that EffectsController loads, as a data asset.
 */
#include "game/audio_fx/EffectsData.h"

REGISTER_DATA_ASSET(EffectsData);
