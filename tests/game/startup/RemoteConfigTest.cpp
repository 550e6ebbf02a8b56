/*
 * Pins what RemoteConfig offers when no configuration has been loaded, and how two level-gated
 * features respond to the current level. The first test compares each listed field, as text, with
 * a literal. The second moves the shared level around two thresholds and asks RemoteConfig again
 * each time, so it relies on the built-in 50 and 1200 still being in force.
 */
#include "game/startup/RemoteConfig.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GlobalPrefs.h"

namespace {

using Kestrelan::Tools::GlobalPrefs;

// Before the loading scene has run, every reader sees these values.
TEST(RemoteConfigTest, BuiltInValuesHoldBeforeLoading) {
    struct Case {
        const char* field;
        std::string value;
        std::string builtIn;
    };
    // Lets fields of different types share one table: fmt writes a bool as true or false and an
    // int as plain digits.
    auto text = [](const auto& v) { return fmt::format("{}", v); };
    const std::vector<Case> cases = {
        {"ab_test_group", RemoteConfig::ab_test_group, "local_default"},
        {"interstitialAdDelay", text(RemoteConfig::interstitialAdDelay), "30"},
        {"interstitialQuickAdDelay", text(RemoteConfig::interstitialQuickAdDelay), "60"},
        {"adStartLevel", text(RemoteConfig::adStartLevel), "0"},
        {"rateUsStartLevel", text(RemoteConfig::rateUsStartLevel), "18"},
        {"rateUsInterval", text(RemoteConfig::rateUsInterval), "5"},
        {"cpStartLevel", text(RemoteConfig::cpStartLevel), "19"},
        {"enableAppOpen", text(RemoteConfig::enableAppOpen), "false"},
        {"enableNoInternet", text(RemoteConfig::enableNoInternet), "false"},
        {"enableSkinShop", text(RemoteConfig::enableSkinShop), "false"},
        {"enableAdBreak", text(RemoteConfig::enableAdBreak), "false"},
        {"enableRagdollTapToSpawn", text(RemoteConfig::enableRagdollTapToSpawn), "1200"},
        {"enableRainOfRagdoll", text(RemoteConfig::enableRainOfRagdoll), "50"},
        {"enableWeapons", text(RemoteConfig::enableWeapons), "50"},
        {"BossLevel_StartLevel", text(RemoteConfig::BossLevel_StartLevel), "5"},
        {"BossLevel_RepeatInterval", text(RemoteConfig::BossLevel_RepeatInterval), "5"},
        {"enableCollapsibleBanner", text(RemoteConfig::enableCollapsibleBanner), "false"},
        {"enableAlternateLevels", text(RemoteConfig::enableAlternateLevels), "false"},
        {"enableLevelComplete", text(RemoteConfig::enableLevelComplete), "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, c.builtIn) << c.field;
}

// The thresholds are level numbers (CurrentLevel + 1) and reaching one is enough.
TEST(RemoteConfigTest, SpawnFeaturesStartAtTheirLevelNumber) {
    // The level outlives this test, so it is put back at the end. EXPECT carries on after a
    // mismatch, so the restoring line is still reached.
    const int savedLevel = GlobalPrefs::CurrentLevel();
    struct Case {
        int currentLevel;
        bool tapToSpawn;
        bool rain;
    };
    // Each pair straddles one threshold: 48 + 1 = 49 falls short of 50 and 49 + 1 reaches it; 1198
    // + 1 = 1199 falls short of 1200 and 1199 + 1 reaches it.
    const std::vector<Case> cases = {
        {48, false, false},
        {49, false, true},
        {1198, false, true},
        {1199, true, true},
    };
    for (const Case& c : cases) {
        GlobalPrefs::CurrentLevel(c.currentLevel);
        EXPECT_EQ(RemoteConfig::isTapToSpawnRagdollsEnable(), c.tapToSpawn) << c.currentLevel;
        EXPECT_EQ(RemoteConfig::isRainOfRagdollsEnable(), c.rain) << c.currentLevel;
    }
    GlobalPrefs::CurrentLevel(savedLevel);
}

}  // namespace
