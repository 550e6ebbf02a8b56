/*
 * Registers the sound catalogue type declared in the header as a data asset.
 */
#include "game/audio_fx/SoundsData.h"

REGISTER_DATA_ASSET(SoundsData);
