/*
 * Runs the loading scene through to the game scene against a test service whose values and faults
 * each test sets, then checks the stored preferences, the RemoteConfig fields, the log and the
 * reported analytics events. StoredSet turns the preferences into a text map, which is compared
 * with kOfflineSet for an offline first start or with StoredFrom for a successful fetch.
 * Preferences and RemoteConfig's static fields carry over from one start to the next within a
 * test, and several tests depend on that. Order matters: make the hub, then set the server's
 * values or fault, then start. Failed fetches and the watchdog are expected to store nothing, yet
 * still to reach the game scene once.
 */
#include "game/startup/LoadingViewController.h"

#include <gtest/gtest.h>

#include <map>

#include "game/core/GlobalPrefs.h"
#include "tests/game/startup/StartupFixture.h"

namespace {

using engine::Prefs;
using GC = GameConstants;
using Kestrelan::Tools::GlobalPrefs;
using services::ConfigFault;

// The sixteen stored keys of a full set and the marker.
const std::vector<std::string_view> kStoredKeys = {
    GC::LOCAL_GROUPNAMEKEY,
    GC::LOCAL_INTERADDELAY,
    GC::LOCAL_ADSTARTLEVEL,
    GC::LOCAL_CPSTARTLEVEL,
    GC::LOCAL_ENABLE_RATEUS,
    GC::LOCAL_ENABLE_APPOPENAD,
    GC::LOCAL_ENABLE_NO_INTERNET,
    GC::LOCAL_ENABLE_SKIN_SHOP,
    GC::LOCAL_ENABLE_AD_BREAK,
    GC::LOCAL_ENABLE_RAIN_OF_RAGDOLL,
    GC::LOCAL_ENABLE_WEAPON,
    GC::LOCAL_ENABLE_RAGDOLL_TAP_SPAWN,
    GC::LOCAL_ENABLE_BOSS_OFFER,
    GC::LOCAL_ENABLE_COLLAPSIBLE_BANNER,
    GC::LOCAL_ENABLE_ALTERNATE_LEVELS,
    GC::LOCAL_ENABLE_LEVEL_COMPLETE,
};

// A stored key's value as text, whatever its type ("<absent>" when missing).
std::string Stored(std::string_view key) {
    // Absence has to be tested first, because GetString and GetInt would otherwise hand back a
    // fallback that looks like a stored value.
    if (!Prefs::HasKey(key)) return "<absent>";
    // The fallback "\x01" marks a key that exists but holds no string, so its integer is read
    // instead: a stored int 1200 comes out as "1200". A stored string equal to "\x01" would be
    // misread as an integer.
    const std::string text = Prefs::GetString(key, "\x01");
    return text != "\x01" ? text : std::to_string(Prefs::GetInt(key));
}

// Every key gets an entry, missing ones as "<absent>", so comparing whole maps catches a key that
// was never written as well as a wrong value. The marker is added separately because it is not in
// kStoredKeys.
std::map<std::string, std::string> StoredSet() {
    std::map<std::string, std::string> set;
    for (auto key : kStoredKeys) set[std::string(key)] = Stored(key);
    set[std::string(GC::LOCAL_ASSIGNDEFAULTGROUPKEY)] = Stored(GC::LOCAL_ASSIGNDEFAULTGROUPKEY);
    return set;
}

// Keys are spelled out instead of taken from GC, so a changed key constant fails the comparison
// just as a changed value does. Values are text, as Stored returns them. Pairs such as "18_5" hold
// a start level and an interval, here 18 and 5.
const std::map<std::string, std::string> kOfflineSet = {
    {"GroupNameKey", "local_default"},
    {"interstitialAdDelay", "30"},
    {"AdStartLevel", "0"},
    {"CrossPromoStartLevel", "1200"},
    {"RateUsView", "18_5"},
    {"AppOpenAdKey", "false"},
    {"Enable_noInternet_local", "false"},
    {"EnableSkinShop", "false"},
    {"EnableAdBreak", "false"},
    {"EnableRainOfRagdoll", "50"},
    {"EnableWeapons", "50"},
    {"EnableRagdollTapToSpawn", "1200"},
    {"Local_boss_offer", "18_5"},
    {"Local_Collapsible_Banner", "false"},
    {"Local_Alternate_Levels", "false"},
    {"EnableLevelComplete", "false"},
    {"AssignLocalDefault", "local_assigned_group"},
};

// A test group's values for every remote key.
nlohmann::json TestGroup(const std::string& name, int adDelay = 45) {
    // The name is only the value sent as ab_test_group; the server's own group is chosen by
    // SetGroupValues and SetActiveGroup, and the two may differ. Switches are sent as the text
    // "true" or "false", levels as numbers. Apart from enable_ad_break, the fixed values differ
    // from the offline set, so a mix-up between the two shows.
    return {{"ab_test_group", name},
            {"ad_delay", adDelay},
            {"ad_start_level", 2},
            {"cp_start_level", 25},
            {"rate_us_view", "10_3"},
            {"boss_offer", "8_4"},
            {"enable_appopen", "true"},
            {"enable_no_internet", "true"},
            {"enable_skin_shop", "true"},
            {"enable_ad_break", "false"},
            {"enable_level_complete", "true"},
            {"enable_rain_of_ragdoll", 20},
            {"enable_weapons", 5},
            {"enable_ragdoll_tap_to_spawn", 15},
            {"enable_alternate_levels", "true"},
            {"collapsible_banner", "true"}};
}

// Gives the map StoredSet should return after v was fetched and applied. Only the group name and
// the advert delay are read from v; the rest repeats TestGroup's fixed values, so a change there
// must be made here too.
std::map<std::string, std::string> StoredFrom(const nlohmann::json& v) {
    return {{"GroupNameKey", v["ab_test_group"]},
            {"interstitialAdDelay", std::to_string(v["ad_delay"].get<int>())},
            {"AdStartLevel", "2"},
            {"CrossPromoStartLevel", "25"},
            {"RateUsView", "10_3"},
            {"AppOpenAdKey", "true"},
            {"Enable_noInternet_local", "true"},
            {"EnableSkinShop", "true"},
            {"EnableAdBreak", "false"},
            {"EnableRainOfRagdoll", "20"},
            {"EnableWeapons", "5"},
            {"EnableRagdollTapToSpawn", "15"},
            {"Local_boss_offer", "8_4"},
            {"Local_Collapsible_Banner", "true"},
            {"Local_Alternate_Levels", "true"},
            {"EnableLevelComplete", "true"},
            {"AssignLocalDefault", "local_assigned_group"}};
}

// Adds a checked start and a log capture to the shared start-up fixture.
class LoadingTest : public testing_support::StartupFixture {
protected:
    // One whole start: loading scene to game scene. Each start ends exactly once.
    double Start() {
        // Counts are taken before the start and compared as differences, so a test can call Start
        // several times.
        const int before = GameLoads();
        const int launches = Reported("LogFirstLaunchEvent");
        StartLoading();
        const double took = RunUntilGame();
        EXPECT_EQ(ActiveIndex(), GameBoot::kGameScene);
        // Nothing else may end the loading later.
        RunFor(10);
        // The ten seconds just run outlast the 8 s watchdog, so a timer left armed would show up
        // here as a second game load.
        EXPECT_EQ(GameLoads(), before + 1);
        // One baseline serves all three events, which works because every start reports each of
        // them once and their counts stay equal.
        EXPECT_EQ(Reported("LogFirstLaunchEvent"), launches + 1);
        EXPECT_EQ(Reported("LogSessionStartEvent"), launches + 1);
        EXPECT_EQ(Reported("SetUserPropertiesEvent"), launches + 1);
        return took;
    }
    // The offline first start's set, stored as a previous run would have left it.
    void StartOnceOffline() {
        // The second MakeHub replaces the unreachable hub with a reachable one, so callers must
        // set server values or faults after this call, not before it.
        MakeHub(false);
        Start();
        MakeHub(true);
    }
    // Lines pile up over all starts of a test unless Clear is called, so after a second start
    // Contains may be matching a line from the first.
    engine::LogCapture log_;
};

TEST_F(LoadingTest, FirstStartOfflineStoresTheOfflineSetAndFinishesAtOnce) {
    MakeHub(/*reachable=*/false);
    GlobalPrefs::RateLevel(3);
    const double took = Start();
    EXPECT_NEAR(took, 0.5, 0.1) << "0.5 s after the check answers";
    EXPECT_EQ(StoredSet(), kOfflineSet);
    EXPECT_TRUE(log_.Contains(">>>AB:LOCAL_ASSIGNDEFAULTGROUPKEYlocal_assigned_group"));
    EXPECT_EQ(RemoteConfig::ab_test_group, "local_default");
    EXPECT_EQ(RemoteConfig::cpStartLevel, 1200);
    EXPECT_FALSE(RemoteConfig::enableAdBreak);
    EXPECT_EQ(RemoteConfig::rateUsStartLevel, 18);
    EXPECT_EQ(RemoteConfig::rateUsInterval, 5);
    EXPECT_EQ(RemoteConfig::BossLevel_StartLevel, 18);
    EXPECT_EQ(RemoteConfig::BossLevel_RepeatInterval, 5);
    // The level was 3 and "18_5" starts at 18; the stored rate level is raised to one below the
    // start level, 17.
    EXPECT_EQ(GlobalPrefs::RateLevel(), 17);
    // The trailing newline pins the whole value: without it, a longer name beginning with
    // local_default would pass too.
    EXPECT_TRUE(log_.Contains("GroupName:                          local_default\n"));
    EXPECT_TRUE(log_.Contains("CPStartLevel:                       1200\n"));
    EXPECT_TRUE(log_.Contains("AlternateLevels:"));
    // Offline, the set is stored without a single config request reaching the server.
    EXPECT_EQ(Server().ConfigRequests(), 0);
    EXPECT_EQ(AnalyticsManager::Recorded().back(),
              (AnalyticsManager::RecordedCall{"SetUserPropertiesEvent", {"1"}}));
}

// No address, or no services at all, is the offline start too.
TEST_F(LoadingTest, NoServicesAddressIsOffline) {
    MakeHub(true, /*withAddress=*/false);
    Start();
    EXPECT_EQ(StoredSet(), kOfflineSet);
    // Wiping the preferences makes the next start a first start again; otherwise the set left by
    // the first half would satisfy the last check by itself.
    Prefs::DeleteAll();
    DropHub();
    Start();
    EXPECT_EQ(StoredSet(), kOfflineSet);
}

TEST_F(LoadingTest, LaterOfflineStartsKeepWhatWasStored) {
    // The marker alone makes this count as a later start. Only two other values are stored, so the
    // test can tell keeping them from filling in the offline set.
    Prefs::SetString(GC::LOCAL_ASSIGNDEFAULTGROUPKEY, "local_assigned_group");
    Prefs::SetString(GC::LOCAL_GROUPNAMEKEY, "test_a");
    Prefs::SetInt(GC::LOCAL_CPSTARTLEVEL, 7);
    MakeHub(false);
    Start();
    EXPECT_EQ(Stored(GC::LOCAL_GROUPNAMEKEY), "test_a");
    EXPECT_EQ(RemoteConfig::ab_test_group, "test_a");
    EXPECT_EQ(RemoteConfig::cpStartLevel, 7);
    // The gap stays a gap: a later offline start does not add the keys that are missing.
    EXPECT_FALSE(Prefs::HasKey(GC::LOCAL_ENABLE_WEAPON));
}

TEST_F(LoadingTest, FirstStartOnlineWithATestGroupStoresEveryFetchedValue) {
    MakeHub();
    Server().SetGroupValues("test_a", TestGroup("test_a"));
    Server().SetActiveGroup("test_a");
    Start();
    EXPECT_EQ(StoredSet(), StoredFrom(TestGroup("test_a")));
    EXPECT_TRUE(log_.Contains("RemoteConfig configured and ready!"));
    EXPECT_TRUE(log_.Contains("Fetch completed successfully!"));
    // The match stops before the time itself, which changes from run to run.
    EXPECT_TRUE(log_.Contains("Remote data loaded and ready (last fetch time "));
    EXPECT_TRUE(log_.Contains(">>>> AB_Testing = test_a"));
    EXPECT_TRUE(log_.Contains(">>> ApplyFirebaseFetchedData"));
    EXPECT_EQ(RemoteConfig::ab_test_group, "test_a");
    EXPECT_EQ(RemoteConfig::interstitialAdDelay, 45);
    EXPECT_TRUE(RemoteConfig::enableAppOpen);
    EXPECT_EQ(RemoteConfig::BossLevel_StartLevel, 8);
    EXPECT_EQ(RemoteConfig::BossLevel_RepeatInterval, 4);
    EXPECT_EQ(RemoteConfig::enableRagdollTapToSpawn, 15);

    // A later start keeps applying whatever the service sends a test-group user.
    Server().SetGroupValues("test_a", TestGroup("test_b", 12));
    Start();
    // The server's active group is still test_a, but the name it sends is now test_b, and it is
    // the sent name that gets stored.
    EXPECT_EQ(StoredSet(), StoredFrom(TestGroup("test_b", 12)));
    EXPECT_EQ(RemoteConfig::interstitialAdDelay, 12);
}

TEST_F(LoadingTest, StoredLocalDefaultIgnoresATestGroupButTakesDefault) {
    StartOnceOffline();
    Server().SetGroupValues("test_a", TestGroup("test_a"));
    Server().SetActiveGroup("test_a");
    Start();
    // This line proves the fetch succeeded and its values were seen, so the unchanged set below
    // comes from the group rule and not from a failed request.
    EXPECT_TRUE(log_.Contains(">>>> AB_Testing = test_a"));
    EXPECT_EQ(StoredSet(), kOfflineSet);
    EXPECT_EQ(RemoteConfig::ab_test_group, "local_default");
    EXPECT_EQ(RemoteConfig::cpStartLevel, 1200);

    // The group named "default" is the one a local_default user accepts, and it replaces the whole
    // offline set.
    Server().SetGroupValues("default", TestGroup("default"));
    Server().SetActiveGroup("default");
    Start();
    EXPECT_EQ(StoredSet(), StoredFrom(TestGroup("default")));
    EXPECT_EQ(RemoteConfig::ab_test_group, "default");

    // Stored "default" never moves into a test group later.
    Server().SetActiveGroup("test_a");
    Start();
    EXPECT_EQ(Stored(GC::LOCAL_GROUPNAMEKEY), "default");
}

TEST_F(LoadingTest, FetchedRatePairRaisesButNeverLowersTheRateLevel) {
    struct Case {
        int storedRateLevel;
        int expected;
    };
    // "10_3" gives a target of 10 - 1 = 9. So 4 and 8 rise to 9, 20 stays because it is already
    // higher, and 9 checks the equal case.
    for (Case c : {Case{4, 9}, Case{20, 20}, Case{8, 9}, Case{9, 9}}) {
        SCOPED_TRACE(c.storedRateLevel);
        // Each case must be a first start, so the marker and group from the case before are wiped
        // before the rate level is set.
        Prefs::DeleteAll();
        MakeHub();
        Server().SetGroupValues("default", {{"rate_us_view", "10_3"}});
        GlobalPrefs::RateLevel(c.storedRateLevel);
        Start();
        EXPECT_EQ(RemoteConfig::rateUsStartLevel, 10);
        EXPECT_EQ(RemoteConfig::rateUsInterval, 3);
        EXPECT_EQ(GlobalPrefs::RateLevel(), c.expected);
    }
}

// Keys the service leaves out take the registered defaults, which differ from the offline set.
TEST_F(LoadingTest, OmittedKeysStoreTheServiceDefaults) {
    MakeHub();
    Server().SetGroupValues(
        "default", {{"ad_delay", 40}, {"interstitialQuickAdDelay", 5}, {"ad_quick_delay", 5}});
    Start();
    // The offline set holds "false" here and 1200 for the level below, so "true" and 19 can only
    // come from the registered defaults.
    EXPECT_EQ(Stored(GC::LOCAL_ENABLE_AD_BREAK), "true");
    EXPECT_TRUE(RemoteConfig::enableAdBreak);
    EXPECT_EQ(Stored(GC::LOCAL_CPSTARTLEVEL), "19");
    EXPECT_EQ(Stored(GC::LOCAL_GROUPNAMEKEY), "default");
    EXPECT_EQ(RemoteConfig::interstitialAdDelay, 40);
    // The service sent 5 under two spellings, and neither reaches this field, which keeps 60.
    EXPECT_EQ(RemoteConfig::interstitialQuickAdDelay, 60);
}

TEST_F(LoadingTest, HugeServiceIntegersAreClampedNotWrapped) {
    // 4294967346 is 2^32 + 50, so cutting it to 32 bits would give 50, a believable value that
    // equals the offline one. Likewise -5000000000 would wrap to -705032704.
    MakeHub();
    Server().SetGroupValues("default",
                            {{"enable_weapons", 4294967346LL}, {"ad_delay", -5000000000LL}});
    Start();
    EXPECT_EQ(RemoteConfig::enableWeapons, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest int cannot be
    // written as one negated int literal.
    EXPECT_EQ(RemoteConfig::interstitialAdDelay, -2147483647 - 1);
}

// Every broken fetch logs its reason, stores nothing and ends the loading once with the stored
// values: on a first start there are none, and every value stays built-in (no advert pacing of
// 0 s, no feature switched on from level 1).
TEST_F(LoadingTest, FailedFetchesStoreNothingAndFinishOnce) {
    struct Case {
        ConfigFault fault;
        int value;
        const char* reasonLine;
    };
    // Only throttling has a reason line of its own; server failures, broken bodies and cut
    // connections all end in the same "unknown reason" line.
    const Case cases[] = {
        {ConfigFault::Throttle, 3600, "Fetch throttled until "},
        {ConfigFault::Fail, 0, "Fetch failed for unknown reason"},
        {ConfigFault::Malformed, 0, "Fetch failed for unknown reason"},
        {ConfigFault::Truncated, 0, "Fetch failed for unknown reason"},
        {ConfigFault::CloseMidBody, 0, "Fetch failed for unknown reason"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(services::ToString(c.fault)));
        Prefs::DeleteAll();
        // RemoteConfig's fields are static and outlive each case, so they are reset before the
        // snapshot is taken; the snapshot must come before Start to be of use as a reference.
        RemoteConfig::RestoreBuiltInValues();
        const std::string builtIn = RemoteConfig::ConfigBlock();
        // Without clearing, the error lines of an earlier case would satisfy this case's checks.
        log_.Clear();
        MakeHub();  // a fresh service: no throttling left from the case before
        Server().SetFault(c.fault, c.value);
        Start();
        EXPECT_TRUE(log_.Contains("Fetch encountered an error."));
        EXPECT_TRUE(log_.Contains(c.reasonLine));
        EXPECT_TRUE(log_.Contains("MetaFileSyncFailed"));
        for (auto key : kStoredKeys) EXPECT_FALSE(Prefs::HasKey(key)) << key;
        EXPECT_FALSE(Prefs::HasKey(GC::LOCAL_ASSIGNDEFAULTGROUPKEY));
        EXPECT_EQ(RemoteConfig::ConfigBlock(), builtIn)
            << "every value, integers included, stays built-in";
        EXPECT_EQ(RemoteConfig::ab_test_group, "local_default");
        EXPECT_EQ(RemoteConfig::interstitialAdDelay, 30);
        EXPECT_EQ(RemoteConfig::enableWeapons, 50);
        EXPECT_EQ(RemoteConfig::enableRainOfRagdoll, 50);
        EXPECT_EQ(RemoteConfig::enableRagdollTapToSpawn, 1200);
        EXPECT_EQ(RemoteConfig::BossLevel_StartLevel, 5);
    }
    Server().SetFault(ConfigFault::None);
}

TEST_F(LoadingTest, FailedFetchAfterAnOfflineStartLoadsTheStoredSet) {
    StartOnceOffline();
    // The fault is set after StartOnceOffline because that call makes a new hub. The stored set
    // must then survive the failed fetch and be loaded, giving 1200 and not the built-in level.
    Server().SetFault(ConfigFault::Fail);
    Start();
    EXPECT_EQ(StoredSet(), kOfflineSet);
    EXPECT_EQ(RemoteConfig::ab_test_group, "local_default");
    EXPECT_EQ(RemoteConfig::cpStartLevel, 1200);
}

// The fetch time-out is 5 s of real time; the fixture's frames take no virtual time meanwhile.
TEST_F(LoadingTest, FetchPastItsTimeOutFails) {
    // The game's 5 s, shortened: the request is made with the controller's time-out.
    struct ShortTimeOut {
        // The time-out is a static field shared by all tests, so the destructor puts 5000 back
        // however the test ends, including an early return.
        ShortTimeOut() { LoadingViewController::fetchTimeoutMilliseconds = 300; }
        ~ShortTimeOut() { LoadingViewController::fetchTimeoutMilliseconds = 5000; }
    } shortTimeOut;
    MakeHub();
    Server().SetFault(ConfigFault::Delay, 3000);
    // Real time is measured because the value Start returns is virtual time, which stands still
    // while the fetch is pending.
    const auto start = std::chrono::steady_clock::now();
    Start();
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound allows 10 ms of slack under the 300 ms time-out; the upper one stays below
    // the server's 3000 ms delay, so waiting for the answer would fail.
    EXPECT_GE(waited, 0.29);
    EXPECT_LT(waited, 2.5) << "failed at the time-out, not when the server answered";
    EXPECT_TRUE(log_.Contains("Fetch failed for unknown reason"));
    EXPECT_TRUE(log_.Contains("MetaFileSyncFailed"));
    EXPECT_FALSE(Prefs::HasKey(GC::LOCAL_ASSIGNDEFAULTGROUPKEY));
}

// A service that never answers: the watchdog ends the loading after 8 s with the built-in values,
// and the fetch failing afterwards changes nothing.
TEST_F(LoadingTest, WatchdogEndsAServiceThatNeverAnswers) {
    MakeHub();
    Server().SetFault(ConfigFault::Hang);
    StartLoading();
    double t = 0;
    // Steps one frame at a time and keeps the total in t, stopping just past 8 s: the watchdog has
    // fired, but its closing pause and bar are still running.
    for (; t < 8.2; t += 1.0 / 60.0) Frames(1);
    EXPECT_TRUE(log_.Contains(">>> Loading timeout, loading default values"));
    EXPECT_EQ(ActiveIndex(), GameBoot::kLoadingScene);
    // The server lets the request go: the fetch fails while the watchdog is finishing.
    Server().Stop();
    Settle();
    // Adds the rest of the run to the 8.2 s already counted, so t is the length of the whole
    // loading.
    t += RunUntilGame();
    EXPECT_NEAR(t, 9.0, 0.1) << "8 s, then 0.5 s pause and 0.5 s bar";
    RunFor(5);
    EXPECT_EQ(GameLoads(), 1);
    EXPECT_EQ(Reported("LogFirstLaunchEvent"), 1);
    // The failure arrived after the watchdog had taken over, so the fetch's own failure path must
    // leave no trace.
    EXPECT_FALSE(log_.Contains("MetaFileSyncFailed"));
    EXPECT_FALSE(log_.Contains("AlternateLevels:")) << "the time-out's block leaves it out";
    EXPECT_TRUE(log_.Contains("EnableRagdollTapSpawn:"));
    EXPECT_EQ(RemoteConfig::ab_test_group, "local_default");
    // 19 and not the offline set's 1200: the watchdog neither stores nor loads that set.
    EXPECT_EQ(RemoteConfig::cpStartLevel, 19);
    EXPECT_EQ(RemoteConfig::BossLevel_StartLevel, 5);
    EXPECT_FALSE(Prefs::HasKey(GC::LOCAL_ASSIGNDEFAULTGROUPKEY));
}

TEST_F(LoadingTest, FailedStartUpCheckWaitsForTheWatchdog) {
    MakeHub();
    // The override makes the dependency check fail, so no fetch is ever started and only the
    // watchdog can end the loading.
    Hub().SetDependencyStatusOverride(services::DependencyStatus::UnavailableOther);
    GlobalPrefs::RateLevel(2);
    const double took = Start();
    // 8 s of watchdog, 0.5 s pause and 0.5 s bar.
    EXPECT_NEAR(took, 9.0, 0.1);
    EXPECT_TRUE(log_.Contains("Could not resolve all Firebase dependencies: UnavailableOther"));
    EXPECT_EQ(Server().ConfigRequests(), 0);
    EXPECT_EQ(RemoteConfig::ab_test_group, "local_default");
    EXPECT_EQ(GlobalPrefs::RateLevel(), 17) << "the watchdog raises the rate level too";
}

TEST_F(LoadingTest, BarMovesByAFifthOnRegistrationAndFillsAtTheEnd) {
    MakeHub();
    // A fetch left hanging keeps the bar from moving past its first step while it is measured.
    Server().SetFault(ConfigFault::Hang);
    StartLoading();
    auto* controller = ActiveScene().FindObjectOfType<LoadingViewController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->LoadingBarFill);
    // Forty frames at 60 a second are about 0.67 s: enough for the 0.5 s tween with some room
    // before it, and far from the 8 s watchdog.
    Frames(40);  // check, defaults, then the 0.5 s tween; the fetch stays on hold
    EXPECT_TRUE(log_.Contains("RemoteConfig configured and ready!"));
    EXPECT_NEAR(controller->LoadingBarFill->Value(), 0.2f, 1e-4);
    controller->UpdateServerProgress(1, true);
    // No frame runs between the call and this check, so the bar must jump to full at once instead
    // of tweening.
    EXPECT_FLOAT_EQ(controller->LoadingBarFill->Value(), 1);
    Server().Stop();
}

TEST_F(LoadingTest, ReleaseLogSwitchOfTheLoadingScene) {
    MakeHub(false);
    // The builder has to be replaced before StartLoading, which loads the scene.
    GetEngine().Scenes().SetBuilder(GameBoot::kLoadingScene, [](engine::Scene& scene) {
        auto* o = scene.CreateObject("Loading");
        o->SetActive(false);  // so the authored flag is set before Awake, as loading does
        o->AddComponent<LoadingViewController>()->disableAllLogs = true;
        o->SetActive(true);
        return true;
    });
    StartLoading();
    EXPECT_FALSE(engine::Log::Enabled());
    // With logging off, the loading must still run to its end and load the game once.
    RunUntilGame();
    EXPECT_EQ(GameLoads(), 1);
}

}  // namespace
