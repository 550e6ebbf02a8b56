/*
 * Checks the game's saved settings against a real store file: defaults on a fresh install, the key
 * each value is kept under, and the side effects of setting one. Tests write through the static
 * accessors, reopen the store so that nothing is answered from the old connection, then read back
 * both through the accessor and by raw key. A table of keys and accessor pairs drives the checks
 * common to the int settings. The store, listener volume, events and boss flag are global to the
 * process, so the fixture puts them back after each test.
 */
#include "game/core/GlobalPrefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Prefs.h"
#include "game/core/EventManager.h"
#include "tests/support/StoreFile.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using Kestrelan::Tools::GlobalPrefs;

// Each test gets an empty store in its own directory, never the player's.
class GlobalPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "globalprefs-XXXXXX").string();
        // mkdtemp overwrites the six X's in the buffer it is given, which is why the pattern is a
        // mutable string and is copied to the directory field only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Must come before the store is opened, since the default path is looked up at that
        // moment.
        engine::DataDir::SetOverride(dir);
        Reopen();
        engine::AudioListener::SetVolume(1.0f);
    }
    // Undoes global state that would otherwise leak into the next test. The store is closed before
    // its directory is deleted, and the handler, which may capture a test's local variable, is
    // removed even if an assertion ended that test early.
    void TearDown() override {
        EventManager::OnUpdateWeaponCount.Unsubscribe(this);
        GlobalPrefs::isBossLevelRestarted = false;
        engine::AudioListener::SetVolume(1.0f);
        Prefs::Close();
        engine::DataDir::ClearOverride();
        fs::remove_all(dir);
    }
    // What a relaunch of the game sees: the same file, opened afresh.
    void Reopen() {
        Prefs::Close();
        const engine::Result<void> opened = Prefs::OpenDefault();
        ASSERT_TRUE(opened.ok()) << opened.error();
    }

    fs::path dir;
};

// Ties a stored key to its accessors. Getter and setter mostly share one overloaded name, and the
// type of the field being filled picks the overload, so the same expression can appear twice in a
// row of the table.
struct IntProperty {
    const char* key;
    int (*get)();
    void (*set)(int);
    // What the getter returns while the key is absent. The two install-date rows carry a
    // placeholder 0, as their expected value is worked out from today's date.
    int freshValue;
};

// Every int property with its stored key and fresh-install default.
const std::vector<IntProperty> intProperties = {
    {"CurrenctLevel", &GlobalPrefs::CurrentLevel, &GlobalPrefs::CurrentLevel, 0},
    {"BossLevel", &GlobalPrefs::CurrentBossLevel, &GlobalPrefs::CurrentBossLevel, 0},
    {"LastBossLevel", &GlobalPrefs::LastBossLevelShownLevel, &GlobalPrefs::LastBossLevelShownLevel,
     0},
    {"FirstTimeBossLevel", &GlobalPrefs::FirstTimeBossLevel, &GlobalPrefs::FirstTimeBossLevel, 0},
    {"AdPlacement", &GlobalPrefs::AdPlacement, &GlobalPrefs::AdPlacement, -1},
    {"Currency", &GlobalPrefs::CashAmount, &GlobalPrefs::CashAmount, 0},
    {"Current Player", &GlobalPrefs::CurrentPlayerSkinIndex, &GlobalPrefs::CurrentPlayerSkinIndex,
     0},
    {"GameRated", &GlobalPrefs::Rated, &GlobalPrefs::Rated, 0},
    {"ShowRateUsLevel", &GlobalPrefs::RateLevel, &GlobalPrefs::RateLevel, 0},
    {"WeaponCount", &GlobalPrefs::GetWeaponCount, &GlobalPrefs::SetWeaponCount, 5},
    {"RagDollCount", &GlobalPrefs::RagdollCount, &GlobalPrefs::RagdollCount, 0},
    {"TapToSpawnRagdoll10Plus", &GlobalPrefs::TapToSpawnRagdol10Plus,
     &GlobalPrefs::TapToSpawnRagdol10Plus, 0},
    {"TapToSpawnRagdollLegendaryBtn", &GlobalPrefs::TapToSpawnRagdollLegendaryBtn,
     &GlobalPrefs::TapToSpawnRagdollLegendaryBtn, 0},
    {"SoundState", &GlobalPrefs::Sound, &GlobalPrefs::Sound, 1},
    {"MusicState", &GlobalPrefs::Music, &GlobalPrefs::Music, 1},
    {"HapticsState", &GlobalPrefs::Haptics, &GlobalPrefs::Haptics, 1},
    {"InstallYear", &GlobalPrefs::InstallYear, &GlobalPrefs::InstallYear, 0},  // from the clock
    {"InstallDay", &GlobalPrefs::InstallDay, &GlobalPrefs::InstallDay, 0},     // from the clock
};

TEST_F(GlobalPrefsTest, FreshInstallReadsDefaultsWithoutWritingThem) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);

    for (const IntProperty& p : intProperties) {
        if (std::string(p.key) == "InstallYear") {
            // tm_year counts from 1900 and tm_yday from 0, so 1 January 2030 is expected to read
            // as year 2030, day 1.
            EXPECT_EQ(p.get(), local.tm_year + 1900);
        } else if (std::string(p.key) == "InstallDay") {
            // Only off by one if the test straddles midnight.
            EXPECT_NEAR(p.get(), local.tm_yday + 1, 1);
        } else {
            EXPECT_EQ(p.get(), p.freshValue) << p.key;
        }
    }
    EXPECT_EQ(GlobalPrefs::BreakForce(), 1000.0f);
    EXPECT_EQ(GlobalPrefs::CurrentLevel() + 1, 1);  // shown as level 1

    // Runs after every getter has been called, so a getter that saved its default on first read
    // would be caught here.
    for (const IntProperty& p : intProperties) EXPECT_FALSE(Prefs::HasKey(p.key)) << p.key;
    EXPECT_FALSE(Prefs::HasKey("BreakForceValue"));
}

// Existing players' progress lives under these exact keys; a renamed key loses it.
TEST_F(GlobalPrefsTest, EachPropertyPersistsUnderItsKey) {
    int value = 100;
    // Each property gets its own number, 101 for the first row, 102 for the second and so on, so
    // two properties sharing a key or swapped in the table would show up as a mismatch.
    for (const IntProperty& p : intProperties) p.set(++value);
    GlobalPrefs::BreakForce(2500.5f);
    GlobalPrefs::SetWeaponCount(-3);  // stored as given, never validated

    Reopen();
    value = 100;
    for (const IntProperty& p : intProperties) {
        // Counts up before the skip below, so the rows after the weapon count still line up with
        // the numbers they were given.
        ++value;
        if (std::string(p.key) == "WeaponCount") continue;
        // The fallback -999 was never written, so a missing key cannot pass for a stored value.
        EXPECT_EQ(Prefs::GetInt(p.key, -999), value) << p.key;
        EXPECT_EQ(p.get(), value) << p.key;
    }
    EXPECT_EQ(GlobalPrefs::GetWeaponCount(), -3);
    EXPECT_EQ(Prefs::GetFloat("BreakForceValue"), 2500.5f);
    EXPECT_EQ(GlobalPrefs::BreakForce(), 2500.5f);
}

// One call of a sound or music setter, with the listener volume it must leave behind. The volume
// is full for values above 0 and silent otherwise, while the stored number stays as given: 7 plays
// at 1.0 and is still read back as 7.
struct VolumeCase {
    const char* key;
    void (*set)(int);
    int value;
    float volume;
};
// Listings name the case instead of printing its bytes.
void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << c.key << "=" << c.value;
}

class GlobalPrefsVolumeTest : public GlobalPrefsTest,
                              public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(GlobalPrefsVolumeTest, SetterSetsListenerVolumeAndPersists) {
    const VolumeCase& c = GetParam();
    // Half volume is neither of the expected results, so the check passes only if the setter
    // itself changed it.
    engine::AudioListener::SetVolume(0.5f);
    c.set(c.value);
    EXPECT_EQ(engine::AudioListener::Volume(), c.volume);
    Reopen();
    EXPECT_EQ(Prefs::GetInt(c.key, -999), c.value);
}

INSTANTIATE_TEST_SUITE_P(SoundAndMusic, GlobalPrefsVolumeTest,
                         ::testing::Values(VolumeCase{"SoundState", &GlobalPrefs::Sound, 0, 0.0f},
                                           VolumeCase{"SoundState", &GlobalPrefs::Sound, 1, 1.0f},
                                           VolumeCase{"SoundState", &GlobalPrefs::Sound, 7, 1.0f},
                                           VolumeCase{"SoundState", &GlobalPrefs::Sound, -1, 0.0f},
                                           VolumeCase{"MusicState", &GlobalPrefs::Music, 0, 0.0f},
                                           VolumeCase{"MusicState", &GlobalPrefs::Music, 1, 1.0f}));

TEST_F(GlobalPrefsTest, SetWeaponCountRaisesEveryTimeWithTheNewValueStored) {
    std::vector<int> seen;  // the count as a display would read it inside the handler
    // The handler reads the setting back instead of taking an argument, so it sees the new count
    // only if the setter stores before it raises the event. Setting 4 twice must give two entries,
    // as a repeated value still raises.
    EventManager::OnUpdateWeaponCount.Subscribe(
        this, [&seen] { seen.push_back(GlobalPrefs::GetWeaponCount()); });

    GlobalPrefs::SetWeaponCount(4);
    GlobalPrefs::SetWeaponCount(4);
    GlobalPrefs::SetWeaponCount(5);
    EXPECT_EQ(seen, (std::vector<int>{4, 4, 5}));
}

TEST_F(GlobalPrefsTest, ResetTapToSpawnClearsBothFlagsOnly) {
    GlobalPrefs::TapToSpawnRagdol10Plus(1);
    GlobalPrefs::TapToSpawnRagdollLegendaryBtn(1);
    // A neighbouring value that the reset must leave alone.
    GlobalPrefs::RagdollCount(12);

    GlobalPrefs::ResetTapToSpawn();
    Reopen();
    // With -1 as the fallback, 0 proves that the reset stored a zero; a deleted key would read as
    // -1.
    EXPECT_EQ(Prefs::GetInt("TapToSpawnRagdoll10Plus", -1), 0);
    EXPECT_EQ(Prefs::GetInt("TapToSpawnRagdollLegendaryBtn", -1), 0);
    EXPECT_EQ(GlobalPrefs::RagdollCount(), 12);
}

// A level the game cannot count from (negative, beyond 32 bits, not an integer) reads as level
// 0, shown as level 1, instead of "Lv -4" or a wrapped 2^31; one that fits reads as stored.
// Nothing is written by the read.
TEST_F(GlobalPrefsTest, AStoredLevelTheGameCannotUseReadsAsLevelZero) {
    struct Case {
        // Pasted into the SQL as a literal, so its spelling also picks the column type: '7' in
        // quotes is text, x'07' a blob and NULL no value, and each must read as 0 although two of
        // them hold a seven.
        const char* stored;
        int read;
    };
    const std::vector<Case> cases = {
        {"-5", 0},
        {"-1", 0},
        {"-2147483648", 0},
        {"2147483648", 0},
        {"1099511627776", 0},
        {"'7'", 0},
        {"x'07'", 0},
        {"NULL", 0},
        {"0", 0},
        {"4", 4},
        {"2147483647", 2147483647},
    };
    engine::Log::SetConsole(false);
    for (const char* key : {"CurrenctLevel", "BossLevel"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(key) + " = " + c.stored);
            Prefs::Close();
            testing_support::ExecOnStoreFile(
                dir / "prefs.sqlite",
                std::string("DELETE FROM prefs; INSERT INTO prefs VALUES ('") + key + "', 0, " +
                    c.stored + ");");
            // Snapshot of the row before the game reads it. It is compared again once the store is
            // closed, so a getter that corrected the bad value in the file would fail.
            const std::string before = testing_support::StoredRow(dir / "prefs.sqlite", key);
            Reopen();
            const int read = std::string(key) == "BossLevel" ? GlobalPrefs::CurrentBossLevel()
                                                             : GlobalPrefs::CurrentLevel();
            EXPECT_EQ(read, c.read);
            Prefs::Close();
            EXPECT_EQ(testing_support::StoredRow(dir / "prefs.sqlite", key), before);
        }
    }
    engine::Log::SetConsole(true);
}

TEST_F(GlobalPrefsTest, BossLevelRestartedFlagLivesInMemoryOnly) {
    GlobalPrefs::isBossLevelRestarted = true;
    Prefs::Close();
    {
        // Opens the file directly and counts its rows. The store began empty and only the flag was
        // set, so a single row would mean it had been saved. The inner scope ends this second
        // connection before the store is reopened.
        engine::Result<engine::OpenedStore> file =
            engine::KeyValueStore::Open(dir / "prefs.sqlite");
        ASSERT_TRUE(file.ok()) << file.error();
        EXPECT_EQ(file.value().store->Count(), 0u) << "the flag must not be stored";
    }
    // A scene reload touches only the store's connection, never static fields.
    Reopen();
    EXPECT_TRUE(GlobalPrefs::isBossLevelRestarted);
}

}  // namespace
