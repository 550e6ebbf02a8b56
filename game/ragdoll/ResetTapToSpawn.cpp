/*
 * On start, hands the reset of the refill state to GlobalPrefs.
 */
#include "ragdoll/ResetTapToSpawn.h"

#include "core/GlobalPrefs.h"

REGISTER_COMPONENT(ResetTapToSpawn);

void ResetTapToSpawn::Start() { Kestrelan::Tools::GlobalPrefs::ResetTapToSpawn(); }
