/*
 * Checks that an event sent through AnalyticsManager and the same event sent straight to each back
 * end give identical records, and that GameAnalytics design ids are built as expected. A table
 * pairs each AnalyticsEvent with its fan-out call and its two back-end calls. The loop runs the
 * fan-out, takes the records, splits them by service, then runs each back-end call alone and
 * compares. The rows lean on shared state set beforehand: the install date, the A/B group and the
 * first-launch keys in the prefs. The second test sends nothing through the manager and compares
 * the text returned by DesignId.
 */
#include "game/analytics/AnalyticsEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/analytics/ByteBrewAnalyticsManager.h"
#include "game/analytics/GAManager.h"
#include "game/core/GlobalPrefs.h"
#include "tests/support/AnalyticsFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using AM = AnalyticsManager;
using BB = ByteBrewAnalyticsManager;
using GA = GAManager;

// Records of one service among `records` ("bytebrew {...}"), in order.
std::vector<std::string> OfService(const std::vector<std::string>& records,
                                   const std::string& service) {
    // rfind with position 0 can only match at the start, so this is a prefix test. The added space
    // ends the service name: "bytebrew " would not match a record of a service called "bytebrew2".
    std::vector<std::string> out;
    for (const std::string& r : records)
        if (r.rfind(service + " ", 0) == 0) out.push_back(r);
    // A service with no records gives an empty list, which is what the rows without a back-end
    // operation are compared with.
    return out;
}

// The first-launch events go once per installation; each row starts as a new one.
void ForgetFirstLaunch() {
    // Each back end keeps a key of its own, so both are deleted; with one left behind, that back
    // end would take the launch for a later one.
    engine::Prefs::DeleteKey("FirstSessionKeyByteBrew");
    engine::Prefs::DeleteKey("GaFirstSessionKey");
}

// One event with the ways to send it. The callables take no arguments because each lambda already
// holds its values, so one loop can run every row. All the calls of a row must carry the same
// values, or the records will differ.
struct BackEndRow {
    // Must equal the row's index in the table; the loop checks it.
    AnalyticsEvent event;
    // The call through AnalyticsManager, whose records are the reference for the other two. It has
    // to send at least one record.
    std::function<void()> fanOut;
    std::function<void()> byteBrew;  // empty: ByteBrew does not hear the event
    // Empty in the same way for an event that GameAnalytics does not hear, as in the row of
    // SetUserPropertiesEvent.
    std::function<void()> gameAnalytics;
};

// Builds a row for an event that has no named back-end operation. Both back-end calls use the same
// args, so these must repeat by hand what the fan-out lambda passes: Level(3) beside
// LogSandboxOpened(3).
BackEndRow SandboxRow(AnalyticsEvent event, std::function<void()> fanOut,
                      analytics::EventArgs args) {
    // The lambdas copy event and args because they run after this function has returned, when
    // references to its parameters would dangle.
    return {event, std::move(fanOut), [event, args] { analytics::SendToByteBrew(event, args); },
            [event, args] { analytics::SendToGameAnalytics(event, args); }};
}

// Bases are built in the order listed and destroyed in reverse, so the engine is set up before the
// analytics fixture and goes away after it.
class AnalyticsEventsTest : public testing_support::EngineFixture,
                            public testing_support::AnalyticsFixture {};

// The back ends' per-event operations are also called on their own (the ad networks report MREC
// shows straight to them): each must send exactly its part of what the fan-out sends.
TEST_F(AnalyticsEventsTest, EachBackEndOperationSendsItsPartOfTheFanOut) {
    // The fan-out for SetUserPropertiesEvent is given only the 9; year, day and group have to come
    // from these settings. The ByteBrew lambda of that row passes 2026, 45 and "group_a" by hand,
    // so the values here and there must be changed together.
    Kestrelan::Tools::GlobalPrefs::InstallYear(2026);
    Kestrelan::Tools::GlobalPrefs::InstallDay(45);
    RemoteConfig::ab_test_group = "group_a";
    using E = AnalyticsEvent;
    using N = AdNetwork;
    // Each call is written out because the back ends' signatures differ from the manager's. For an
    // interstitial the fan-out takes N::AdmobOnly, GameAnalytics the text "AdmobOnly" and ByteBrew
    // no network at all; for weapons GameAnalytics takes "Katana" where the others take the enum.
    // A new event needs a row at the position of its enum value.
    const std::vector<BackEndRow> rows = {
        {E::LogFirstLaunchEvent, [] { AM::LogFirstLaunchEvent(); },
         [] { BB::LogFirstLaunchEvent(); }, [] { GA::LogFirstSessionEvent(); }},
        {E::LogSessionStartEvent, [] { AM::LogSessionStartEvent(); },
         [] { BB::LogSessionStartEvent("session_start"); }, [] { GA::LogSessionStartEvent(); }},
        {E::LogSessionEndEvent, [] { AM::LogSessionEndEvent(); },
         [] { BB::LogSessionEnd("session_end"); }, [] { GA::LogSessionEndEvent(); }},
        {E::SetUserPropertiesEvent,
         [] { AM::SetUserPropertiesEvent(9); },
         [] { BB::SetUserPropertiesEvent(2026, 45, "group_a", 9); },
         {}},
        {E::LogLevelStartEvent, [] { AM::LogLevelStartEvent(4); },
         [] { BB::LogLevelStartEvent(4); }, [] { GA::LogLevelStartEvent(4); }},
        {E::LogLevelCompletedEvent, [] { AM::LogLevelCompletedEvent(4); },
         [] { BB::LogLevelCompletedEvent(4); }, [] { GA::LogLevelCompletedEvent(4); }},
        {E::LogBossLevelStartEvent, [] { AM::LogBossLevelStartEvent(2); },
         [] { BB::LogBossLevelStartedEvent(2); }, [] { GA::LogBossLevelStartEvent(2); }},
        {E::LogBossLevelCompletedEvent, [] { AM::LogBossLevelCompletedEvent(2); },
         [] { BB::LogBossLevelCompletedEvent(2); }, [] { GA::LogBossLevelCompletedEvent(2); }},
        {E::LogBossLevelRestartEvent, [] { AM::LogBossLevelRestartEvent(2); },
         [] { BB::LogBossLevelRestartEvent(2); }, [] { GA::LogBossLevelRestartEvent(2); }},
        {E::LogBossLevelSkipEvent, [] { AM::LogBossLevelSkipEvent(2); },
         [] { BB::LogBossLevelSkippedEvent(2); }, [] { GA::LogBossLevelSkipEvent(2); }},
        {E::LogLevelRestartEvent, [] { AM::LogLevelRestartEvent(4); },
         [] { BB::LogLevelRestartEvent(4); }, [] { GA::LogLevelRestartEvent(4); }},
        {E::LogSkinShopOpen, [] { AM::LogSkinShopOpen(4); }, [] { BB::LogSkinShopTappedEvent(4); },
         [] { GA::LogSkinShopOpen(4); }},
        {E::LogRagdollSpawnedEvent, [] { AM::LogRagdollSpawnedEvent(4); },
         [] { BB::LogRagdollSpawnedEvent(4); }, [] { GA::LogRagdollSpawnedEvent(4); }},
        {E::LogWeaponsSpawnedEvent, [] { AM::LogWeaponsSpawnedEvent(4, WeaponType::Katana); },
         [] { BB::LogWeaponsSpawnedEvent(4, WeaponType::Katana); },
         [] { GA::LogWeaponSpawnedUnlock(4, "Katana"); }},
        {E::LogSkinUnlock, [] { AM::LogSkinUnlock("Pirate"); },
         [] { BB::LogSkinUnlockedEvent("Pirate"); }, [] { GA::LogSkinUnlock("Pirate"); }},
        {E::LogSkinUnlockLevelComplete, [] { AM::LogSkinUnlockLevelComplete("Pirate"); },
         [] { BB::LogSkinUnlockedWinEvent("Pirate"); },
         [] { GA::LogSkinUnlockedWinEvent("Pirate"); }},
        {E::LogInterstitialTriedEvent, [] { AM::LogInterstitialTriedEvent(N::AdmobOnly); },
         [] { BB::LogInterstitialTriedEvent(); },
         [] { GA::LogInterstitialTriedEvent("AdmobOnly"); }},
        {E::LogInterstitialSuccessEvent, [] { AM::LogInterstitialSuccessEvent(N::AdmobOnly); },
         [] { BB::LogInterstitiaSuccessEvent(); },
         [] { GA::LogInterstitialSuccessEvent("AdmobOnly"); }},
        {E::LogInterstitialFailedEvent, [] { AM::LogInterstitialFailedEvent(N::AdmobOnly); },
         [] { BB::LogInterstitialFailedEvent(); },
         [] { GA::LogInterstitialFailedEvent("AdmobOnly"); }},
        {E::LogInterstitialShownEvent,
         [] { AM::LogInterstitialShownEvent("level_restart", N::AdmobOnly); },
         [] { BB::LogInterstitialShownEvent("level_restart"); },
         [] { GA::LogInterstitialShownEvent("level_restart", "AdmobOnly"); }},
        {E::LogInterVideoDisplayFailedEvent,
         [] { AM::LogInterVideoDisplayFailedEvent(N::AdmobOnly); },
         [] { BB::LogInterstitialDisplayFailedEvent(); },
         [] { GA::LogInterstitialDisplayFailedEvent("AdmobOnly"); }},
        {E::LogRewardedVideoTriedEvent, [] { AM::LogRewardedVideoTriedEvent(N::AdmobOnly); },
         [] { BB::LogRewardedVideoTriedEvent(); },
         [] { GA::LogRewardedVideoTriedEvent("AdmobOnly"); }},
        {E::LogRewardedVideoSuccessEvent, [] { AM::LogRewardedVideoSuccessEvent(N::AdmobOnly); },
         [] { BB::LogRewardedVideoSuccessEvent(); },
         [] { GA::LogRewardedVideoSuccessEvent("AdmobOnly"); }},
        {E::LogRewardedVideoFailedEvent, [] { AM::LogRewardedVideoFailedEvent(N::AdmobOnly); },
         [] { BB::LogRewardedVideoFailedEvent(); },
         [] { GA::LogRewardedVideoFailedEvent("AdmobOnly"); }},
        {E::LogRewardedVideoShownEvent,
         [] { AM::LogRewardedVideoShownEvent("skins", N::AdmobOnly); },
         [] { BB::LogRewardedVideoEvent("skins"); },
         [] { GA::LogRewardedVideoEvent("skins", "AdmobOnly"); }},
        {E::LogRewardedVideoDisplayFailedEvent,
         [] { AM::LogRewardedVideoDisplayFailedEvent(N::AdmobOnly); },
         [] { BB::LogRewardedVideoDisplayFailedEvent(); },
         [] { GA::LogRewardedVideoDisplayFailedEvent("AdmobOnly"); }},
        {E::LogMrecTriedEvent, [] { AM::LogMrecTriedEvent(N::AdmobAdNetwork); },
         [] { BB::LogMRecTriedEvent("AdmobAdNetwork"); },
         [] { GA::LogMRecTriedEvent("AdmobAdNetwork"); }},
        {E::LogMrecLoadSuccessEvent, [] { AM::LogMrecLoadSuccessEvent(N::AdmobAdNetwork); },
         [] { BB::LogMRecSuccessEvent("AdmobAdNetwork"); },
         [] { GA::LogMrecLoadSuccessEvent(N::AdmobAdNetwork); }},
        {E::LogMrecLoadFailedEvent, [] { AM::LogMrecLoadFailedEvent(N::AdmobAdNetwork); },
         [] { BB::LogMRecFailedEvent("AdmobAdNetwork"); },
         [] { GA::LogMrecLoadFailedEvent(N::AdmobAdNetwork); }},
        {E::LogMRecShownEvent, [] { AM::LogMRecShownEvent("home", N::AdmobAdNetwork); },
         [] { BB::LogMRecShownEvent("home"); },
         [] { GA::LogMRecShownEvent("home", N::AdmobAdNetwork); }},
        {E::LogMRecHideEvent, [] { AM::LogMRecHideEvent("home"); },
         [] { BB::LogMRecHideEvent("home"); }, [] { GA::LogMRecHideEvent("home"); }},
        {E::LogMrecFailedToDisplayEvent,
         [] { AM::LogMrecFailedToDisplayEvent(N::AdmobAdNetwork); },
         {},
         [] { GA::LogMrecFailedToDisplayEvent(N::AdmobAdNetwork); }},
        {E::LogBannerTriedEvent, [] { AM::LogBannerTriedEvent(N::MaxAdNetwork); },
         [] { BB::LogBannerTriedEvent("MaxAdNetwork"); },
         [] { GA::LogBannerTriedEvent("MaxAdNetwork"); }},
        {E::LogBannerLoadSuccessEvent, [] { AM::LogBannerLoadSuccessEvent(N::MaxAdNetwork); },
         [] { BB::LogBannerSuccessEvent("MaxAdNetwork"); },
         [] { GA::LogBannerLoadSuccessEvent(N::MaxAdNetwork); }},
        {E::LogBannerLoadFailedEvent, [] { AM::LogBannerLoadFailedEvent(N::MaxAdNetwork); },
         [] { BB::LogBannerFailedEvent("MaxAdNetwork"); },
         [] { GA::LogBannerLoadFailedEvent(N::MaxAdNetwork); }},
        {E::LogBannerShownEvent, [] { AM::LogBannerShownEvent(N::MaxAdNetwork); },
         [] { BB::LogBannerShownEvent("MaxAdNetwork"); },
         [] { GA::LogBannerShownEvent(N::MaxAdNetwork); }},
        {E::LogBannerHideEvent, [] { AM::LogBannerHideEvent(N::MaxAdNetwork); },
         [] { BB::LogBannerHideEvent("MaxAdNetwork"); },
         [] { GA::LogBannerHideEvent(N::MaxAdNetwork); }},
        {E::LogBannerFailedToDisplayEvent,
         [] { AM::LogBannerFailedToDisplayEvent(N::MaxAdNetwork); },
         {},
         [] { GA::LogBannerFailedToDisplayEvent(N::MaxAdNetwork); }},
        // The sandbox's events have no operation of their own on the back ends: each back end
        // hears its part through the table.
        SandboxRow(
            E::LogSandboxOpened, [] { AM::LogSandboxOpened(3); }, analytics::EventArgs().Level(3)),
        SandboxRow(
            E::LogSandboxObjectSpawned, [] { AM::LogSandboxObjectSpawned("Weapons:TNT"); },
            analytics::EventArgs().Config("Weapons:TNT")),
        SandboxRow(
            E::LogSandboxCreationSaved, [] { AM::LogSandboxCreationSaved(); },
            analytics::EventArgs()),
        SandboxRow(
            E::LogSandboxCreationLoaded, [] { AM::LogSandboxCreationLoaded("play"); },
            analytics::EventArgs().Config("play")),
        SandboxRow(
            E::LogSandboxCreationShared, [] { AM::LogSandboxCreationShared("export"); },
            analytics::EventArgs().Config("export")),
    };
    // An event added to the enum without a row stops the test here. Together with the order check
    // in the loop, equal sizes mean that each event has exactly one row.
    ASSERT_EQ(rows.size(), engine::EnumCount<AnalyticsEvent>()) << "one row per event";
    for (size_t i = 0; i < rows.size(); ++i) {
        const BackEndRow& row = rows[i];
        // Compares the enum value with the index, so the enum must count up from 0 without gaps. A
        // row that is doubled or swapped fails at the first index that does not fit.
        ASSERT_EQ(static_cast<size_t>(row.event), i) << "rows in catalogue order";
        // All rows fail on the same source lines, so the event's name is attached to each failure
        // message.
        SCOPED_TRACE(std::string(engine::EnumName(row.event)));
        ForgetFirstLaunch();
        row.fanOut();
        // Take must also empty the record list: the comparisons below expect only what was sent
        // since the previous Take.
        const std::vector<std::string> fanned = Take();
        // Without this check a row in which nothing is sent by any of its calls would pass, as
        // empty lists compare equal.
        ASSERT_FALSE(fanned.empty());

        // The fan-out has just used up the first launch, so the keys are deleted again. Otherwise
        // the back-end calls of the LogFirstLaunchEvent row would send nothing and differ from the
        // fan-out.
        ForgetFirstLaunch();
        // Calling an empty std::function throws, hence the test. The comparison still runs for
        // such a row: nothing was sent, so the fan-out must have no ByteBrew record either.
        if (row.byteBrew) row.byteBrew();
        // Taken before the GameAnalytics call so that the two services' records do not mix.
        // Comparing the vectors checks the number of records, their order and their full text.
        EXPECT_EQ(Take(), OfService(fanned, "bytebrew"));
        if (row.gameAnalytics) row.gameAnalytics();
        // For SetUserPropertiesEvent nothing was called, so this demands that the fan-out sent
        // nothing to GameAnalytics.
        EXPECT_EQ(Take(), OfService(fanned, "gameanalytics"));
    }
}

// Covers how values are put into an event's id text. Level(-3) and Weapon("7") fill the places
// after "level_" and "weapon_", giving "weapons_spawned:level_-3:weapon_7", with the minus sign
// kept.
TEST_F(AnalyticsEventsTest, DesignIdsPutValuesInOnceAndKeepTheirOwnText) {
    // One id to build: the event picks the table row, args holds the values for its slots, and id
    // is the exact text expected.
    struct Case {
        AnalyticsEvent event;
        analytics::EventArgs args;
        std::string id;
    };
    using E = AnalyticsEvent;
    // The odd values pass through as they are. A placement of "{network}" stays in the id while
    // the real network fills its own slot, and the colon in "Ninja:Gold" is not escaped, so that
    // id has one more colon-separated part than a plain skin name would give.
    const Case cases[] = {
        {E::LogWeaponsSpawnedEvent, analytics::EventArgs().Level(-3).Weapon("7"),
         "weapons_spawned:level_-3:weapon_7"},
        // A value that looks like a slot is text, not read again.
        {E::LogInterstitialShownEvent,
         analytics::EventArgs().Placement("{network}").Network("MaxAdNetwork"),
         "ads_interstitial_shown:{network}:MaxAdNetwork"},
        {E::LogMRecShownEvent, analytics::EventArgs().Placement("").Network(""),
         "ads_mrec_shown:: "},
        {E::LogSkinUnlock, analytics::EventArgs().Skin("Ninja:Gold"),
         "skin_unlocked:skin_Ninja:Gold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // DesignId works from the table row and the args alone, so its returned text is compared
        // directly and no records are taken.
        EXPECT_EQ(analytics::DesignId(analytics::Row(c.event), c.args), c.id);
    }
    // The braces make an empty EventArgs. The empty id agrees with the first test's table, where
    // this event has no GameAnalytics call.
    EXPECT_EQ(analytics::DesignId(analytics::Row(E::SetUserPropertiesEvent), {}), "")
        << "an event GameAnalytics does not hear has no id";
}

}  // namespace
