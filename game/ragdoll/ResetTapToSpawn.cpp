/*
 * Has GlobalPrefs reset its tap-to-spawn state when the component starts.
 */
#include "game/ragdoll/ResetTapToSpawn.h"

#include "game/core/GlobalPrefs.h"

REGISTER_COMPONENT(ResetTapToSpawn);

void ResetTapToSpawn::Start() {
    Kestrelan::Tools::GlobalPrefs::ResetTapToSpawn();
}
