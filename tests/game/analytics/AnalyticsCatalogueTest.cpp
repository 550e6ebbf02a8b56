/*
 * Pins down the exact records that AnalyticsManager sends to ByteBrew and GameAnalytics, and when
 * those services start. The catalogue test runs a table of operations and compares the text taken
 * from the fixture, so wording, order and number formats all count. The other tests cover the
 * once-per-installation events, the start-up of the services with their subscriptions to
 * MaxRevenueFeed, and the iPhone path that waits for the tracking answer. Much of the state is
 * static, so the tests clear, reset or take it between steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/GlobalPrefs.h"
#include "tests/support/AnalyticsFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using AM = AnalyticsManager;
using Kestrelan::Tools::GlobalPrefs;

// Expected records, written out the way the services put them.
std::string C(const std::string& name) {
    // A record is the service name, a space and compact JSON. An event without parameters has no
    // params key at all, rather than an empty list. These helpers do no escaping, so their
    // arguments must not hold quotes or backslashes.
    return "bytebrew {\"type\":\"custom_event\",\"name\":\"" + name + "\"}";
}
// The single parameter is a key and value pair inside a list. The value is always quoted, so level
// 5 appears as [["level","5"]].
std::string C(const std::string& name, const std::string& key, const std::string& value) {
    return "bytebrew {\"type\":\"custom_event\",\"name\":\"" + name + "\",\"params\":[[\"" + key +
           "\",\"" + value + "\"]]}";
}
// Design events have no parameters; their details are packed into the id between colons, as in
// level_restarted:level_5.
std::string D(const std::string& id) {
    return "gameanalytics {\"type\":\"design_event\",\"name\":\"" + id + "\"}";
}
// The advert type goes into the record twice, as the end of the name and as ad_type.
std::string Ad(const std::string& type, const std::string& placement) {
    return "gameanalytics {\"type\":\"ad_event\",\"name\":\"ad:show:" + type +
           "\",\"action\":\"show\",\"ad_type\":\"" + type +
           "\",\"sdk_name\":\"MAX\",\"placement\":\"" + placement + "\"}";
}

// One line of the catalogue. The field operation must equal the name that AnalyticsManager records
// for the call, as it is compared as well as used for the trace; records holds the expected output
// in sending order.
struct Row {
    const char* operation;
    std::function<void()> call;
    std::vector<std::string> records;
};

// Joins two fixtures because some tests need scene objects and frames as well as the recorded
// analytics output.
class AnalyticsCatalogueTest : public testing_support::EngineFixture,
                               public testing_support::AnalyticsFixture {};

// Runs each operation on its own and compares everything it sent. A missing, extra or reordered
// record fails the row, so a change to an event has to be made here too.
TEST_F(AnalyticsCatalogueTest, EveryOperationSendsExactlyItsRecordsInOrder) {
    // SetUserPropertiesEvent takes only the level as its argument, so the year, day and group in
    // its expected records come from these three settings. They must be set before the rows run.
    GlobalPrefs::InstallYear(2025);
    GlobalPrefs::InstallDay(200);
    RemoteConfig::ab_test_group = "group_b";
    using N = AdNetwork;
    // The calls are stored as lambdas and run later, in the loop. The order of the services
    // differs between operations: a session start goes to ByteBrew first, a session end to
    // GameAnalytics first. Number formats differ as well: level 7 is the text "7" in the
    // user_props parameters but the number 7 as a user attribute, and a started level 5 is the
    // score 5 for GameAnalytics but the value 5.0 for ByteBrew. The first row needs a store
    // without the first-launch keys, since those events go out once per installation.
    const std::vector<Row> table = {
        {"LogFirstLaunchEvent",
         [] { AM::LogFirstLaunchEvent(); },
         {C("launch_first_time"), D("first_session")}},
        {"LogSessionStartEvent",
         [] { AM::LogSessionStartEvent(); },
         {C("session_start"), D("session_start")}},
        {"LogSessionEndEvent",
         [] { AM::LogSessionEndEvent(); },
         {D("session_end"), C("session_end")}},
        {"SetUserPropertiesEvent",
         [] { AM::SetUserPropertiesEvent(7); },
         {"bytebrew "
          "{\"type\":\"custom_event\",\"name\":\"user_props\",\"params\":[[\"install_year\","
          "\"2025\"],"
          "[\"install_day\",\"200\"],[\"config\",\"group_b\"],[\"level\",\"7\"]]}",
          "bytebrew "
          "{\"type\":\"user_attribute\",\"name\":\"user_attribute:install_year\",\"key\":\"install_"
          "year\","
          "\"value\":2025}",
          "bytebrew "
          "{\"type\":\"user_attribute\",\"name\":\"user_attribute:install_day\",\"key\":\"install_"
          "day\","
          "\"value\":200}",
          "bytebrew "
          "{\"type\":\"user_attribute\",\"name\":\"user_attribute:config\",\"key\":\"config\","
          "\"value\":\"group_b\"}",
          "bytebrew "
          "{\"type\":\"user_attribute\",\"name\":\"user_attribute:level\",\"key\":\"level\","
          "\"value\":7}"}},
        {"LogLevelStartEvent",
         [] { AM::LogLevelStartEvent(5); },
         {"gameanalytics "
          "{\"type\":\"progression_event\",\"name\":\"progression:start\",\"status\":\"start\","
          "\"progression\":[\"Levels\",\"level_\"],\"score\":5}",
          D("level_started:level_5"),
          "bytebrew "
          "{\"type\":\"progression_event\",\"name\":\"progression:started\",\"status\":\"started\","
          "\"environment\":\"Levels\",\"stage\":\"level_\",\"value\":5.0}",
          C("level_started", "level", "5")}},
        {"LogLevelCompletedEvent",
         [] { AM::LogLevelCompletedEvent(5); },
         {"bytebrew "
          "{\"type\":\"progression_event\",\"name\":\"progression:completed\",\"status\":"
          "\"completed\","
          "\"environment\":\"Levels\",\"stage\":\"level_\",\"value\":5.0}",
          C("level_completed", "level", "5"), D("level_completed:level_5"),
          "gameanalytics "
          "{\"type\":\"progression_event\",\"name\":\"progression:complete\",\"status\":"
          "\"complete\","
          "\"progression\":[\"level_5\"]}"}},
        {"LogBossLevelStartEvent",
         [] { AM::LogBossLevelStartEvent(3); },
         {C("level_started_boss", "level", "3"), D("level_started_boss:level_3")}},
        {"LogBossLevelCompletedEvent",
         [] { AM::LogBossLevelCompletedEvent(3); },
         {C("level_completed_boss", "level", "3"), D("level_completed_boss:level_3")}},
        {"LogBossLevelRestartEvent",
         [] { AM::LogBossLevelRestartEvent(3); },
         {C("level_restarted_boss", "level", "3"), D("level_restarted_boss:level_3")}},
        {"LogBossLevelSkipEvent",
         [] { AM::LogBossLevelSkipEvent(3); },
         {C("level_skipped_boss", "level", "3"), D("level_skiped_boss:level_3")}},
        {"LogLevelRestartEvent",
         [] { AM::LogLevelRestartEvent(5); },
         {C("level_restart", "level", "5"), D("level_restarted:level_5")}},
        {"LogSkinShopOpen",
         [] { AM::LogSkinShopOpen(5); },
         {C("skin_btn_tapped", "level", "5"), D("skin_shop_open:level_5")}},
        {"LogRagdollSpawnedEvent",
         [] { AM::LogRagdollSpawnedEvent(5); },
         {C("ragdolls_spawned", "level", "5"), D("ragdolls_spawned:level_5")}},
        {"LogWeaponsSpawnedEvent",
         [] { AM::LogWeaponsSpawnedEvent(5, WeaponType::TNT); },
         {D("weapons_spawned:level_5:weapon_TNT"),
          "bytebrew "
          "{\"type\":\"custom_event\",\"name\":\"weapons_spawned\",\"params\":[[\"level\",\"5\"],"
          "[\"weapon\",\"TNT\"]]}"}},
        {"LogSkinUnlock",
         [] { AM::LogSkinUnlock("Ninja"); },
         {C("skin_unlocked", "skin", "Ninja"), D("skin_unlocked:skin_Ninja")}},
        {"LogSkinUnlockLevelComplete",
         [] { AM::LogSkinUnlockLevelComplete("Ninja"); },
         {C("skin_unlocked_level_complete", "skin", "Ninja"),
          D("skin_unlocked_level_complete:skin_Ninja")}},
        {"LogInterstitialTriedEvent",
         [] { AM::LogInterstitialTriedEvent(N::MaxAndAdmob); },
         {C("ads_interstitial_tried"), D("ads_inter_tried:MaxAndAdmob")}},
        {"LogInterstitialSuccessEvent",
         [] { AM::LogInterstitialSuccessEvent(N::MaxAdNetwork); },
         {C("ads_interstitial_success"), D("ads_inter_success:MaxAdNetwork")}},
        {"LogInterstitialFailedEvent",
         [] { AM::LogInterstitialFailedEvent(N::AdmobOnly); },
         {C("ads_interstitial_failed"), D("ads_inter_failed:AdmobOnly")}},
        {"LogInterstitialShownEvent",
         [] { AM::LogInterstitialShownEvent("level_complete", N::AdmobAdNetwork); },
         {C("ads_interstitial_shown", "placement", "level_complete"),
          D("ads_interstitial_shown:level_complete:AdmobAdNetwork"),
          Ad("interstitial", "level_complete")}},
        {"LogInterVideoDisplayFailedEvent",
         [] { AM::LogInterVideoDisplayFailedEvent(N::MaxAdNetwork); },
         {C("ads_interstitial_display_failed"), D("ads_inter_display_failed:MaxAdNetwork")}},
        {"LogRewardedVideoTriedEvent",
         [] { AM::LogRewardedVideoTriedEvent(N::MaxAndAdmob); },
         {C("ads_rewarded_tried"), D("ads_rewarded_tried:MaxAndAdmob")}},
        {"LogRewardedVideoSuccessEvent",
         [] { AM::LogRewardedVideoSuccessEvent(N::MaxAdNetwork); },
         {C("ads_rewarded_success"), D("ads_rewarded_success:MaxAdNetwork")}},
        {"LogRewardedVideoFailedEvent",
         [] { AM::LogRewardedVideoFailedEvent(N::AdmobOnly); },
         {C("ads_rewarded_failed"), D("ads_rewarded_failed:AdmobOnly")}},
        {"LogRewardedVideoShownEvent",
         [] { AM::LogRewardedVideoShownEvent("weapons", N::MaxAdNetwork); },
         {C("ads_rewarded_shown", "placement", "weapons"),
          D("ads_rewarded_shown:weapons:MaxAdNetwork"), Ad("rewarded_video", "weapons")}},
        {"LogRewardedVideoDisplayFailedEvent",
         [] { AM::LogRewardedVideoDisplayFailedEvent(N::MaxAdNetwork); },
         {C("ads_rewarded_display_failed"), D("ads_rewarded_display_failed:MaxAdNetwork")}},
        // MREC and banner events carry the network, not a screen, as their placement.
        {"LogMrecTriedEvent",
         [] { AM::LogMrecTriedEvent(N::MaxAndAdmob); },
         {D("ads_mrec_tried:MaxAndAdmob"), C("ads_mrec_tried", "placement", "MaxAndAdmob")}},
        {"LogMrecLoadSuccessEvent",
         [] { AM::LogMrecLoadSuccessEvent(N::AdmobOnly); },
         {D("ads_mrec_success:AdmobOnly"), C("ads_mrec_success", "placement", "AdmobOnly")}},
        {"LogMrecLoadFailedEvent",
         [] { AM::LogMrecLoadFailedEvent(N::MaxAdNetwork); },
         {D("ads_mrec_failed:MaxAdNetwork"), C("ads_mrec_failed", "placement", "MaxAdNetwork")}},
        {"LogMRecShownEvent",
         [] { AM::LogMRecShownEvent("home", N::MaxAdNetwork); },
         {C("ads_mrec_shown", "placement", "home"), D("ads_mrec_shown:home: MaxAdNetwork")}},
        {"LogMRecHideEvent",
         [] { AM::LogMRecHideEvent("home"); },
         {C("ui_mrec_hide", "placement", "home"), D("ui_mrec_hide:home")}},
        {"LogMrecFailedToDisplayEvent",
         [] { AM::LogMrecFailedToDisplayEvent(N::AdmobAdNetwork); },
         {D("ads_mrec_failed_to_display:AdmobAdNetwork")}},
        {"LogBannerTriedEvent",
         [] { AM::LogBannerTriedEvent(N::MaxAndAdmob); },
         {D("ads_banner_tried:MaxAndAdmob"), C("ads_banner_tried", "placement", "MaxAndAdmob")}},
        {"LogBannerLoadSuccessEvent",
         [] { AM::LogBannerLoadSuccessEvent(N::MaxAdNetwork); },
         {D("ads_banner_success:MaxAdNetwork"),
          C("ads_banner_success", "placement", "MaxAdNetwork")}},
        {"LogBannerLoadFailedEvent",
         [] { AM::LogBannerLoadFailedEvent(N::AdmobOnly); },
         {D("ads_banner_failed:AdmobOnly"), C("ads_banner_failed", "placement", "AdmobOnly")}},
        {"LogBannerShownEvent",
         [] { AM::LogBannerShownEvent(N::AdmobAdNetwork); },
         {D("ads_banner_shown:AdmobAdNetwork"),
          C("ads_banner_shown", "placement", "AdmobAdNetwork")}},
        {"LogBannerHideEvent",
         [] { AM::LogBannerHideEvent(N::MaxAdNetwork); },
         {D("ui_banner_hide:MaxAdNetwork"), C("ui_banner_hide", "placement", "MaxAdNetwork")}},
        {"LogBannerFailedToDisplayEvent",
         [] { AM::LogBannerFailedToDisplayEvent(N::AdmobOnly); },
         {D("ads_banner_failed_to_display:AdmobOnly")}},
    };
    // Catches a row dropped by mistake. Adding a row means raising this number; an operation that
    // has no row is not noticed.
    EXPECT_EQ(table.size(), 38u);
    for (const auto& row : table) {
        SCOPED_TRACE(row.operation);
        // Empties the log of operations, so that the size check below counts only this row's call.
        AM::ClearRecorded();
        row.call();
        // Take() also removes what it returns, so each row starts with no records left from the
        // one before.
        EXPECT_EQ(Take(), row.records);
        // Each call must log exactly one operation, even when it sends several records. ASSERT
        // guards the index on the next line, and a failure here ends the whole table.
        ASSERT_EQ(AM::Recorded().size(), 1u);
        EXPECT_EQ(AM::Recorded()[0].operation, row.operation);
    }
}

// Uses a real file for the preferences, because the keys must outlive closing the store for a
// restart to mean anything.
TEST_F(AnalyticsCatalogueTest, FirstLaunchEventsGoOncePerInstallationAcrossRestarts) {
    // The process id in the name keeps test runs at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("ragdoll-first-launch-" + std::to_string(::getpid()) + ".sqlite");
    // A file left by an earlier run with the same process id could already hold the keys and
    // silence the first launch.
    std::filesystem::remove(path);
    // Closing and reopening the store stands for a new launch of the game. A failed ASSERT leaves
    // only this lambda, so the test itself would carry on after it.
    const auto restart = [&] {
        engine::Prefs::Close();
        ASSERT_TRUE(engine::Prefs::Open(path));
    };
    restart();
    // With a fresh file neither key exists, so both services get their event and both keys are
    // then written.
    AM::LogFirstLaunchEvent();
    EXPECT_EQ(Take(), (std::vector<std::string>{C("launch_first_time"), D("first_session")}));
    EXPECT_EQ(engine::Prefs::GetString("FirstSessionKeyByteBrew"), "true");
    EXPECT_EQ(engine::Prefs::GetString("GaFirstSessionKey"), "true");

    restart();
    AM::LogFirstLaunchEvent();
    EXPECT_TRUE(Take().empty()) << "a second launch sends neither";

    // Only presence counts, and each back end has its own key.
    engine::Prefs::DeleteKey("GaFirstSessionKey");
    // Now only the ByteBrew key is left, so the next launch sends the GameAnalytics event alone.
    restart();
    AM::LogFirstLaunchEvent();
    EXPECT_EQ(Take(), (std::vector<std::string>{D("first_session")}));

    // A stored "false" still counts as already sent, because the value is not looked at. The
    // GameAnalytics key is deleted again to show that its event still goes out beside the silent
    // ByteBrew one.
    engine::Prefs::SetString("FirstSessionKeyByteBrew", "false");
    engine::Prefs::DeleteKey("GaFirstSessionKey");
    restart();
    AM::LogFirstLaunchEvent();
    EXPECT_EQ(Take(), (std::vector<std::string>{D("first_session")}));

    // The store is closed before its file is removed, as some platforms refuse to delete an open
    // file.
    engine::Prefs::Close();
    std::filesystem::remove(path);
}

// Adding one AnalyticsManager component must be enough to bring up both services and the revenue
// reporting.
TEST_F(AnalyticsCatalogueTest, CreatingTheFanOutStartsByteBrewThenGameAnalyticsThenRevenue) {
    // No frame runs before the checks below, so the start-up has to happen while the component is
    // being added.
    Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    EXPECT_TRUE(services::ByteBrewService::Initialized());
    EXPECT_TRUE(services::GameAnalyticsService::Initialized());
    EXPECT_TRUE(services::GameAnalyticsService::SubscribedToMaxImpressions());
    // GameAnalytics' own subscription and the revenue reporting, on each of the four kinds.
    for (auto kind : {services::MaxAdKind::Interstitial, services::MaxAdKind::Rewarded,
                      services::MaxAdKind::Banner, services::MaxAdKind::MRec})
        EXPECT_EQ(services::MaxRevenueFeed::Subscribers(kind), 2);

    // A second fan-out goes away and subscribes nothing more.
    Create("Another")->AddComponent<AnalyticsManager>();
    // The frame gives the duplicate time to be removed. The count must then still be 2; a second
    // round of subscriptions would make it 4 and report each impression twice.
    Frames(1);
    EXPECT_EQ(services::MaxRevenueFeed::Subscribers(services::MaxAdKind::Banner), 2);
    // The removal of the duplicate must not clear the shared instance, which belongs to the first
    // one.
    EXPECT_NE(AnalyticsManager::Instance(), nullptr);
}

// On an iPhone, GameAnalytics has to wait until the player has answered the tracking request. Any
// of the four answers starts it, a refusal included; the answer decides when it starts, not
// whether it does.
TEST_F(AnalyticsCatalogueTest, OnIPhoneGameAnalyticsStartsOnlyWithTheTrackingAnswer) {
    for (auto answer :
         {services::GATrackingAnswer::NotDetermined, services::GATrackingAnswer::Restricted,
          services::GATrackingAnswer::Denied, services::GATrackingAnswer::Authorized}) {
        // The trace shows the answer as a number, which tells the four passes apart when one
        // fails.
        SCOPED_TRACE(static_cast<int>(answer));
        // Each pass needs services that have not started. Without the reset, the first answer
        // would leave GameAnalytics initialised and the check below would fail in the second pass.
        Reset();
        // The flag selects the iPhone path, so the test can run on any machine.
        GAManager::runningOnIPhone = true;
        // Away from the iPhone path this call starts the service at once, as the last test relies
        // on; here it must leave it stopped.
        GAManager::Initialize();
        EXPECT_FALSE(services::GameAnalyticsService::Initialized());
        auto* object = Create("GA");
        object->AddComponent<GAManager>();
        // The request for the tracking answer is expected once the component exists and a frame
        // has run.
        Frames(1);
        // ASSERT is used because giving an answer makes sense only while a request is pending.
        ASSERT_TRUE(services::GameAnalyticsService::TrackingAuthorizationPending());
        // A pending request alone must not start the service.
        EXPECT_FALSE(services::GameAnalyticsService::Initialized());
        services::GameAnalyticsService::AnswerTrackingAuthorization(answer);
        EXPECT_TRUE(services::GameAnalyticsService::Initialized());
        EXPECT_TRUE(services::GameAnalyticsService::SubscribedToMaxImpressions());
        // Removes this pass's GAManager at once, so that the next pass does not meet it when it
        // creates its own.
        engine::DestroyImmediate(object);
    }
}

// An impression published before the subscription is lost, not kept for later: the first one
// leaves no record, and only the second appears at the end.
TEST_F(AnalyticsCatalogueTest, GameAnalyticsRecordsMaxImpressionRevenueOnceSubscribed) {
    services::MaxAdInfo info{"unit-1", "AppLovin Exchange", "BANNER", 0.002};
    services::MaxRevenueFeed::Publish(services::MaxAdKind::Banner, "unit-1", info);
    // Nothing has subscribed yet, so the impression reaches nobody.
    EXPECT_TRUE(Take().empty());
    GAManager::Initialize();
    GAManager::Initialize();  // never twice
    services::MaxRevenueFeed::Publish(services::MaxAdKind::Banner, "unit-1", info);
    // Exactly one record is expected. A second subscription from the repeated Initialize would
    // record the same impression twice and count 0.002 as 0.004.
    EXPECT_EQ(
        Take(),
        (std::vector<std::string>{
            "gameanalytics {\"type\":\"ad_impression\",\"name\":\"ad_impression:max\",\"network\":"
            "\"AppLovin "
            "Exchange\",\"ad_unit\":\"unit-1\",\"format\":\"BANNER\",\"revenue\":0.002}"}));
}

}  // namespace
