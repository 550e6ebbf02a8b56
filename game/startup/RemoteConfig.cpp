#include "startup/RemoteConfig.h"

#include "core/GlobalPrefs.h"

using Kestrelan::Tools::GlobalPrefs;

bool RemoteConfig::isTapToSpawnRagdollsEnable() {
    return GlobalPrefs::CurrentLevel() + 1 >= enableRagdollTapToSpawn;
}

bool RemoteConfig::isRainOfRagdollsEnable() {
    return GlobalPrefs::CurrentLevel() + 1 >= enableRainOfRagdoll;
}
