/*
 * Answers level checks, builds the log text and resets values, all from one shared set of static
 * fields. Thresholds are level numbers, one higher than the values GlobalPrefs holds. Comparisons
 * therefore add 1, and the write in ApplyRateLevelRaise subtracts it.
 */
#include "game/startup/RemoteConfig.h"

#include <fmt/format.h>

#include "game/core/GlobalPrefs.h"

using Kestrelan::Tools::GlobalPrefs;

// With the built-in threshold of 1200, a CurrentLevel of 1199 is the first to pass.
bool RemoteConfig::isTapToSpawnRagdollsEnable() {
    return GlobalPrefs::CurrentLevel() + 1 >= enableRagdollTapToSpawn;
}

bool RemoteConfig::isRainOfRagdollsEnable() {
    return GlobalPrefs::CurrentLevel() + 1 >= enableRainOfRagdoll;
}

std::string RemoteConfig::ConfigBlock(bool complete) {
    std::string block = ">>>>> Remote Configs <<<<<<";
    auto line = [&block](std::string_view label, const auto& value) {
        block += fmt::format("\n{:<36}{}", label, value);
    };
    // fmt prints a bool in lowercase, so the switches pass through here to read True or False.
    auto word = [](bool b) { return b ? "True" : "False"; };
    line("GroupName:", ab_test_group);
    line("InterDelay:", interstitialAdDelay);
    line("AdStartLevel:", adStartLevel);
    line("AppOpen:", word(enableAppOpen));
    line("NoInternet:", word(enableNoInternet));
    line("CPStartLevel:", cpStartLevel);
    line("RateStartLevel:", rateUsStartLevel);
    line("RateInterval:", rateUsInterval);
    line("SkinShop:", word(enableSkinShop));
    line("AdBreak:", word(enableAdBreak));
    line("LevelComplete:", word(enableLevelComplete));
    line("RainOfRagdoll:", enableRainOfRagdoll);
    line("EnableWeapons:", enableWeapons);
    line("EnableBossStartLevel:", BossLevel_StartLevel);
    line("EnableBossRepeatInterval:", BossLevel_RepeatInterval);
    if (complete) {
        line("AlternateLevels:", word(enableAlternateLevels));
        line("CollapasibleBanner:", word(enableCollapsibleBanner));
    }
    line("EnableRagdollTapSpawn:", enableRagdollTapToSpawn);
    return block;
}

void RemoteConfig::ApplyRateLevelRaise() {
    // With a start level of 18, a stored 10 becomes 17; a stored 17 gives 18 and stays, so
    // repeated calls change nothing more.
    if (GlobalPrefs::RateLevel() + 1 < rateUsStartLevel)
        GlobalPrefs::RateLevel(rateUsStartLevel - 1);
}

// These values repeat the header's initialisers, so a built-in value must be changed in both
// places. Stored settings are not touched.
void RemoteConfig::RestoreBuiltInValues() {
    ab_test_group = "local_default";
    interstitialAdDelay = 30;
    interstitialQuickAdDelay = 60;
    adStartLevel = 0;
    rateUsStartLevel = 18;
    rateUsInterval = 5;
    cpStartLevel = 19;
    enableAppOpen = false;
    enableNoInternet = false;
    enableSkinShop = false;
    enableAdBreak = false;
    enableRagdollTapToSpawn = 1200;
    enableRainOfRagdoll = 50;
    enableWeapons = 50;
    BossLevel_StartLevel = 5;
    BossLevel_RepeatInterval = 5;
    enableCollapsibleBanner = false;
    enableAlternateLevels = false;
    enableLevelComplete = false;
}
