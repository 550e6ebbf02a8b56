// The interstitial gates and continuation, the rewarded callback, the network choice.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdLoadRetry.h"
#include "game/core/EventManager.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using Call = AnalyticsManager::RecordedCall;
using Kestrelan::Tools::GlobalPrefs;
using testing_support::AdsFixture;

// Tests when the manager shows an advert, which network serves it and what happens to the caller's
// continuation or reward callback. Most tests set the device and the simulated services first,
// start the manager so that loads can fill, request an advert, close it through the simulation and
// run a few frames for the notification to arrive. Recorded analytics calls show which networks
// were tried and in what order. The later tests cover consent, app-open adverts, load retries,
// banners and notifications from other threads.
class AdsPolicyTest : public AdsFixture {};

// Every gate, one at a time, against a manager whose MAX interstitial is loaded.
TEST_F(AdsPolicyTest, InterstitialGatesAndContinuation) {
    // The defaults pass every gate, so a row names just the values it changes and a refusal can be
    // traced to them.
    struct Case {
        const char* name;
        bool online = true;
        int64_t installedMb = 4096;
        int freeMb = 1000;
        int currentLevel = 5;
        int adStartLevel = 0;
        double sinceLast = 100;
        int delay = 30;
        bool expectShown = true;
    };
    // The memory rows show that 100 MB is refused and 101 MB passes. The stored level counts from
    // zero: 2 means level 3, which is not yet past a start level of 3, while 3 means level 4 and
    // passes.
    const std::vector<Case> cases = {
        {.name = "all gates pass"},
        {.name = "offline", .online = false, .expectShown = false},
        {.name = "2048 MB device", .installedMb = 2048, .expectShown = false},
        {.name = "free memory at the threshold", .freeMb = 100, .expectShown = false},
        {.name = "free memory above the threshold", .freeMb = 101},
        {.name = "level 3 with start level 3",
         .currentLevel = 2,
         .adStartLevel = 3,
         .expectShown = false},
        {.name = "level 4 with start level 3", .currentLevel = 3, .adStartLevel = 3},
        {.name = "29.9 s after the last", .sinceLast = 29.9, .expectShown = false},
        {.name = "30.0 s after the last", .sinceLast = 30.0},
    };
    AdsManager* ads = StartedManager();
    ASSERT_TRUE(ads->isMaxAvailable);
    ASSERT_TRUE(ads->IsInterstitialAdLoaded());
    // Every setting is written again for each case, so nothing carries over from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOnline(c.online);
        SetInstalledMb(c.installedMb);
        SetFreeMb(c.freeMb);
        GlobalPrefs::CurrentLevel(c.currentLevel);
        RemoteConfig::adStartLevel = c.adStartLevel;
        RemoteConfig::interstitialAdDelay = c.delay;
        // Backdates the last interstitial instead of waiting. The cast is needed because a time
        // point of the system clock does not take a duration in fractional seconds. With 30.0 the
        // elapsed time is at least the delay of 30, which is enough.
        ads->lastDisplayInterstitialTime =
            AdsManager::LocalNow() -
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(c.sinceLast));
        int runs = 0;
        EXPECT_EQ(ads->CallInterstitial(
                      AdsPlacement::level_complete, [&runs] { ++runs; }, false),
                  c.expectShown);
        // A refusal by a gate drops the continuation, unlike the case with nothing loaded, where
        // it runs at once.
        EXPECT_EQ(runs, 0) << "shown or refused, the continuation waits or never runs";
        if (c.expectShown) {
            ASSERT_TRUE(Sim().FullScreen());
            EXPECT_EQ(Sim().FullScreen()->placement, "level_complete");
            EXPECT_TRUE(Sim().Close());
            // The close reaches the manager during these frames, not inside the call to Close.
            Run(0.1);
            EXPECT_EQ(runs, 1) << "the close runs the continuation once";
            EXPECT_TRUE(ads->canShowInterstitial);
            Run(2);  // the MAX interstitial reloads after its close
        }
    }
}

TEST_F(AdsPolicyTest, NothingLoadedRunsTheContinuationAtOnce) {
    services::AdSimSettings s = Defaults();
    // With no fill every load fails. The fixture builds the services on the first call and ignores
    // settings passed later, so they must be handed over before the manager starts.
    s.fill = 0;
    Services(s);
    AdsManager* ads = StartedManager();
    int runs = 0;
    EXPECT_FALSE(ads->CallInterstitial(
        AdsPlacement::level_restart, [&runs] { ++runs; }, false));
    // No frame has run since the request, so the continuation was called inside it.
    EXPECT_EQ(runs, 1);
    // Just the attempt is recorded, with no failure per network as a rewarded request has.
    EXPECT_EQ(Calls("Interstitial"),
              (std::vector<Call>{{"LogInterstitialTriedEvent", {"MaxAndAdmob"}}}));
}

TEST_F(AdsPolicyTest, ContinuationRunsAfterSixtyRealSecondsWithoutAClose) {
    AdsManager* ads = StartedManager();
    int runs = 0;
    ASSERT_TRUE(ads->CallInterstitial(
        AdsPlacement::level_complete, [&runs] { ++runs; }, false));
    engine::Time::SetTimeScale(0);  // real time: the pause under the advert does not matter
    // Half a second short of the limit; the next second passes it at 60.5 s.
    Run(59.5);
    EXPECT_EQ(runs, 0);
    Run(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ads->canShowInterstitial) << "stays showing until a close arrives";
    int second = 0;
    EXPECT_FALSE(ads->CallInterstitial(
        AdsPlacement::level_complete, [&second] { ++second; }, false));
    EXPECT_EQ(second, 0) << "a second request while one shows is refused";
    // The timeout has already used up the continuation, so this close may free the manager but
    // must not call it again.
    Sim().Close();
    Run(0.1);
    EXPECT_EQ(runs, 1) << "the late close does not run it again";
    EXPECT_TRUE(ads->canShowInterstitial);
    // The close also resets the time scale that the test had set to zero.
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(AdsPolicyTest, DisplayFailureRunsTheContinuationAndBlocksUntilAFullScreenClose) {
    AdsManager* ads = StartedManager();
    // Makes the next show fail after the network has accepted it.
    Sim().ScriptShows({false});
    int runs = 0;
    // True although nothing appears, because the failure is reported later by a notification.
    EXPECT_TRUE(ads->CallInterstitial(
        AdsPlacement::level_complete, [&runs] { ++runs; }, false));
    Run(0.1);
    EXPECT_EQ(runs, 1);
    // The failure has to stop the sixty-second timer, or the continuation would run a second time.
    EXPECT_FALSE(ads->TimeoutRunning());
    EXPECT_EQ(Calls("DisplayFailed"),
              (std::vector<Call>{{"LogInterVideoDisplayFailedEvent", {"MaxAdNetwork"}}}));
    // Waiting alone does not lift the block; it takes the close below.
    Run(5);
    EXPECT_FALSE(ads->CallInterstitial(AdsPlacement::level_complete, nullptr, false));
    // A rewarded advert's close frees the interstitial again.
    ads->ShowRewardedAd("weapons", nullptr);
    ASSERT_TRUE(Sim().FullScreen());
    Sim().Close();
    Run(0.1);
    EXPECT_TRUE(ads->canShowInterstitial);
}

TEST_F(AdsPolicyTest, RewardedCallback) {
    AdsManager* ads = StartedManager();
    std::vector<bool> results;
    auto record = [&results](bool r) { results.push_back(r); };

    // Earned: the countdown ran out, then the close.
    ads->ShowRewardedAd("weapons", record);
    ASSERT_TRUE(Sim().FullScreen());
    EXPECT_EQ(Sim().FullScreen()->network, "AppLovin");
    // Just past the 5 s countdown, so the reward is earned before the close.
    Run(5.1);
    Sim().Close();
    Run(0.1);
    EXPECT_TRUE(results.empty()) << "handed over 0.25 s of real time later";
    Run(0.3);
    EXPECT_EQ(results, std::vector<bool>{true});
    // Leaves time for the next rewarded advert to load.
    Run(3);

    // Closed early: nothing.
    results.clear();
    ads->ShowRewardedAd("weapons", record);
    // Closed after 1 of 5 seconds, so no reward is due, and the callback is not called with false
    // either.
    Run(1);
    Sim().Close();
    Run(1);
    EXPECT_TRUE(results.empty());
    Run(3);

    // A gate refuses: nothing.
    SetFreeMb(50);
    ads->ShowRewardedAd("weapons", record);
    Run(1);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(Sim().FullScreen());
    SetFreeMb(1000);

    // Two adverts were opened, but the one closed early leaves no such event.
    EXPECT_EQ(Calls("RewardedVideoShown"),
              (std::vector<Call>{{"LogRewardedVideoShownEvent", {"weapons", "MaxAdNetwork"}}}));
}

TEST_F(AdsPolicyTest, RewardedFalseWhenNoNetworkHasOne) {
    services::AdSimSettings s = Defaults();
    s.fill = 0;
    Services(s);
    AdsManager* ads = StartedManager();
    AnalyticsManager::ClearRecorded();
    std::vector<bool> results;
    ads->ShowRewardedAd("boss_level_offer", [&results](bool r) { results.push_back(r); });
    // Here the callback does get false, and at once, because no advert could be opened.
    EXPECT_EQ(results, std::vector<bool>{false});
    // One attempt is recorded for both networks together, then a failure for each, MAX before
    // AdMob.
    EXPECT_EQ(Calls("Rewarded"), (std::vector<Call>{
                                     {"LogRewardedVideoTriedEvent", {"MaxAndAdmob"}},
                                     {"LogRewardedVideoFailedEvent", {"MaxAdNetwork"}},
                                     {"LogRewardedVideoFailedEvent", {"AdmobAdNetwork"}},
                                 }));
}

TEST_F(AdsPolicyTest, AdmobServesAsFallbackWhenMaxHasNone) {
    AdsManager* ads = StartedManager();
    ads->ShowInter();  // the test operation spends the MAX interstitial
    Sim().Close();
    Run(0.1);  // its reload is in flight
    // Both conditions are needed: MAX must be empty and AdMob loaded for the fallback to be what
    // is tested.
    ASSERT_FALSE(Max()->IsInterstitialAdLoaded());
    ASSERT_TRUE(Admob()->IsInterstitialAdLoaded());
    // Drops the calls from start-up and from the test operation above.
    AnalyticsManager::ClearRecorded();
    ASSERT_TRUE(ads->CallInterstitial(AdsPlacement::level_restart, nullptr, false));
    EXPECT_EQ(Sim().FullScreen()->network, "AdMob");
    // The attempt carries the joint label, while failure, success and display name the network
    // concerned.
    EXPECT_EQ(Calls("Interstitial"),
              (std::vector<Call>{
                  {"LogInterstitialTriedEvent", {"MaxAndAdmob"}},
                  {"LogInterstitialFailedEvent", {"MaxAdNetwork"}},
                  {"LogInterstitialSuccessEvent", {"AdmobAdNetwork"}},
                  {"LogInterstitialShownEvent", {"level_restart", "AdmobAdNetwork"}},
              }));
    Sim().Close();
    Run(0.1);
    EXPECT_TRUE(ads->canShowInterstitial) << "AdMob's close reaches the manager";
}

TEST_F(AdsPolicyTest, NetworkChoiceByFreeMemoryAtStartUp) {
    struct Case {
        int freeMb;
        bool max;
    };
    // The two sides of the limit: 401 MB starts MAX, exactly 400 MB leaves AdMob alone.
    for (Case c : {Case{401, true}, Case{400, false}}) {
        SCOPED_TRACE(c.freeMb);
        SetFreeMb(c.freeMb);
        AdsManager* ads = MakeManager();
        ads->Initialize();
        Run(5);
        EXPECT_EQ(ads->isMaxAvailable, c.max);
        EXPECT_EQ(ads->isMaxInitialized, c.max);
        EXPECT_EQ(Admob()->isAdmobOnly, !c.max);
        EXPECT_TRUE(Admob()->Started());
        // The old manager goes before the next pass makes its own, so two managers never run side
        // by side.
        engine::DestroyImmediate(ads->Owner());
        Run(0.1);
    }
}

TEST_F(AdsPolicyTest, AdmobOnlyRunUsesAdmobLabelsAndNoBanner) {
    // Below the start-up limit for MAX but above the 100 MB gate for showing, so adverts still
    // appear.
    SetFreeMb(300);
    AdsManager* ads = StartedManager();
    ASSERT_FALSE(ads->isMaxAvailable);
    // Gives the banner refresh ample time to start, which it must not do here.
    Run(20);
    EXPECT_FALSE(ads->BannerRefreshRunning());
    ads->ShowBanner();
    EXPECT_EQ(Sim().bannerVisible, "");
    ASSERT_TRUE(ads->CallInterstitial(AdsPlacement::level_complete, nullptr, false));
    Sim().Close();
    Run(0.1);
    ads->ShowRewardedAd("weapons", nullptr);
    EXPECT_EQ(Calls("Interstitial"),
              (std::vector<Call>{
                  {"LogInterstitialTriedEvent", {"AdmobOnly"}},
                  {"LogInterstitialSuccessEvent", {"AdmobOnly"}},
                  {"LogInterstitialShownEvent", {"level_complete", "AdmobOnly"}},
              }));
    // The rewarded advert is left open, so no shown event is expected yet.
    EXPECT_EQ(Calls("RewardedVideo"), (std::vector<Call>{
                                          {"LogRewardedVideoTriedEvent", {"AdmobOnly"}},
                                          {"LogRewardedVideoSuccessEvent", {"AdmobOnly"}},
                                      }));
}

TEST_F(AdsPolicyTest, ConsentIsAskedBeforeAdmobStartsAlone) {
    services::AdSimSettings s = Defaults();
    s.consent = true;
    Services(s);
    // Too little memory for MAX, so AdMob starts alone and has to ask first.
    SetFreeMb(300);
    AdsManager* ads = StartedManager();
    EXPECT_TRUE(Sim().ConsentAsked());
    // Without an answer AdMob stays unstarted even after 5 s, and so nothing is loaded.
    EXPECT_FALSE(Admob()->Started());
    EXPECT_FALSE(ads->IsInterstitialAdLoaded());
    EXPECT_EQ(Services().Admob().LastConsentRequest().testDeviceHashedIds,
              std::vector<std::string>{"TEST-DEVICE-HASHED-ID"});
    Sim().AnswerConsent(true);
    // Time for AdMob to start and for its first loads to finish.
    Run(5);
    EXPECT_TRUE(Admob()->Started());
    EXPECT_TRUE(ads->IsInterstitialAdLoaded());
    EXPECT_EQ(Sim().storedConsent, true);
}

TEST_F(AdsPolicyTest, ConsentRequiredWithoutAFormLeavesAdmobUnstarted) {
    services::AdSimSettings s = Defaults();
    s.consent = true;
    // The form is taken away before the manager starts, so the consent step finds none from the
    // beginning.
    Services(s).Admob().formAvailable = false;
    SetFreeMb(300);
    StartedManager(10);
    EXPECT_FALSE(Admob()->Started());
    // No advert format may load while consent is required but cannot be given.
    EXPECT_FALSE(Admob()->IsInterstitialAdLoaded());
    EXPECT_FALSE(Admob()->IsRewardedAdLoaded());
    EXPECT_FALSE(Admob()->IsBannerAdLoaded());
    EXPECT_FALSE(Admob()->IsMrecAdLoaded());
}

TEST_F(AdsPolicyTest, WithMaxConsentIsNotAsked) {
    services::AdSimSettings s = Defaults();
    s.consent = true;
    Services(s);
    // Memory is at the fixture's 1000 MB, so MAX runs and AdMob starts without the question, even
    // though consent is required.
    StartedManager();
    EXPECT_FALSE(Sim().ConsentAsked());
    EXPECT_TRUE(Admob()->Started());
}

TEST_F(AdsPolicyTest, AppOpenOnlyThroughAdmobAndNotRightAfterAFullScreenClose) {
    // Switched on before start-up, so the manager runs with it from the beginning.
    RemoteConfig::enableAppOpen = true;
    AdsManager* ads = StartedManager();
    ASSERT_TRUE(Admob()->IsAdAvailable());
    ASSERT_TRUE(ads->CallInterstitial(AdsPlacement::level_complete, nullptr, false));
    Sim().Close();
    Run(1);
    // Stands for the app coming back to the front, 1 s after the close.
    Services().Admob().NotifyAppState(true);
    Run(0.1);
    EXPECT_FALSE(Sim().FullScreen()) << "within 3 s of a close";
    // Puts the next return about 4 s after the close, outside the 3 s pause.
    Run(3);
    Services().Admob().NotifyAppState(true);
    Run(0.1);
    ASSERT_TRUE(Sim().FullScreen());
    EXPECT_EQ(Sim().FullScreen()->kind, services::SimAdKind::AppOpen);
    EXPECT_EQ(Sim().FullScreen()->network, "AdMob");
    // An app-open advert slows the game almost to a stop, where the others set the scale to zero.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0001f);
    Sim().Close();
    Run(0.1);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

// A network without an advert to give is everyday business: its app-open no-fill is noted, not
// reported as an error (a page counts console errors as faults).
TEST_F(AdsPolicyTest, AppOpenNoFillIsNotAnError) {
    services::AdSimSettings s = Defaults();
    s.fill = 0;
    Services(s);
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    // The message is copied because a string view need not outlive the call. The id is kept to
    // remove the capture, which refers to the local list, before the test ends.
    const int id = engine::Log::AddCapture([&lines](engine::LogLevel level, std::string_view m) {
        lines.emplace_back(level, std::string(m));
    });
    engine::Log::SetEnabled(true);  // the fixture keeps the log off
    StartedManager(1.5);
    // Together with the start-up run this is 3.5 s, well past the 1 s a load takes.
    Run(2);
    engine::Log::SetEnabled(false);
    engine::Log::RemoveCapture(id);
    int noFills = 0;
    for (const auto& [level, text] : lines) {
        EXPECT_NE(level, engine::LogLevel::Error) << text;
        if (text == ">>> [AppOpen]: Failed to load APPOPEN ad. (reason: No fill.)") ++noFills;
    }
    EXPECT_EQ(noFills, 1) << "the load result is still written";
    EXPECT_FALSE(Admob()->IsAdAvailable());
}

TEST_F(AdsPolicyTest, AppOpenLifetimeIsUnderFourHours) {
    AdsManager* ads = StartedManager();
    (void)ads;
    const auto loaded = Admob()->appOpenLoadTime;
    // The clock is a replaceable static function, so the original is saved here and put back at
    // the end for the tests that follow.
    auto saved = AdmobAdNetwork::UtcNow;
    // One minute short of four hours is still valid; at exactly four hours the advert has expired.
    AdmobAdNetwork::UtcNow = [loaded] { return loaded + std::chrono::minutes(239); };
    EXPECT_TRUE(Admob()->IsAdAvailable());
    AdmobAdNetwork::UtcNow = [loaded] { return loaded + std::chrono::hours(4); };
    EXPECT_FALSE(Admob()->IsAdAvailable());
    AdmobAdNetwork::UtcNow = saved;
}

TEST_F(AdsPolicyTest, SmallDeviceRefusesEverything) {
    // The same installed memory that the gate table refuses.
    SetInstalledMb(2048);
    RemoteConfig::enableAppOpen = true;
    AdsManager* ads = StartedManager();
    EXPECT_TRUE(ads->isMaxInitialized) << "the networks still start";
    std::vector<bool> results;
    EXPECT_FALSE(ads->CallInterstitial(AdsPlacement::level_complete, nullptr, false));
    ads->ShowRewardedAd("weapons", [&results](bool r) { results.push_back(r); });
    ads->ShowMRec("test");
    Services().Admob().NotifyAppState(true);
    Run(0.1);
    EXPECT_FALSE(Sim().FullScreen());
    // The gate leaves the callback uncalled, which differs from the false given when no network
    // has an advert.
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(ads->isMrecShowing);
}

TEST_F(AdsPolicyTest, RetryDelaysDoubleUpToSixtyFourSeconds) {
    const std::vector<float> expected = {2, 4, 8, 16, 32, 64, 64, 64};
    // Attempts count from one and the delay is two to that power: the third waits 8 s, and from
    // the sixth on it stays at 64 s.
    for (int i = 0; i < static_cast<int>(expected.size()); ++i)
        EXPECT_EQ(AdLoadRetry::DelaySeconds(i + 1), expected[i]);
}

TEST_F(AdsPolicyTest, FailedLoadsRetryWithTheGrowingDelayAndResetOnSuccess) {
    services::AdSimSettings s = Defaults();
    s.fill = 0;
    Services(s);
    AdsManager* ads = StartedManager(1.5);
    (void)ads;
    // Loads take 1 s: failures at ~1.2, then retries 2, 4, 8, 16, 32, 64 s after each failure.
    Run(1.0);
    EXPECT_EQ(Max()->interAdRetryAttempt, 1);
    // The first failure came at about 1.2 s, the retry starts at 3.2 s and fails at 4.2 s; the
    // clock now reads 5.5 s.
    Run(2.0 + 1.0);
    EXPECT_EQ(Max()->interAdRetryAttempt, 2);
    // Retries three to six fail at about 9.2, 18.2, 35.2 and 68.2 s, and this run ends at 70.5 s.
    Run(4.0 + 8.0 + 16.0 + 32.0 + 5.0);
    EXPECT_EQ(Max()->interAdRetryAttempt, 6);
    // The next retry waits 64 s from 68.2 s and fails at about 133.2 s, before this run ends at
    // 135.5 s.
    Run(64.0 + 1.0);
    EXPECT_EQ(Max()->interAdRetryAttempt, 7);
    Run(30);
    EXPECT_EQ(Max()->interAdRetryAttempt, 7) << "the seventh retry waits 64 s too";
    Sim().ScriptLoads({true, true, true, true});
    // The pending retry starts at about 197.2 s and succeeds a second later; the clock stops at
    // 205.5 s. Success sets the attempt count back to zero.
    Run(40);
    EXPECT_EQ(Max()->interAdRetryAttempt, 0);
    EXPECT_TRUE(Max()->IsInterstitialAdLoaded());
}

TEST_F(AdsPolicyTest, MaxRewardFlagHandsOverOnceAndLatestCallbackWins) {
    StartedManager();
    std::vector<std::string> calls;
    Max()->ShowRewardedAd("a", [&calls](bool) { calls.push_back("first"); });
    // Replaces the callback stored by the first call, which is then never run.
    Max()->ShowRewardedAd("b", [&calls](bool) { calls.push_back("second"); });
    Max()->rewardVideoFlag = true;
    // Setting the flag twice before a frame runs still gives one hand-over.
    Max()->rewardVideoFlag = true;
    Run(1);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    Max()->rewardVideoFlag = true;  // no callback stored any more
    Run(1);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    // The flag is cleared even with no callback left to run.
    EXPECT_FALSE(Max()->rewardVideoFlag);
}

TEST_F(AdsPolicyTest, MaxBannerShowsAndRefreshPausesUnderAnMrec) {
    // The refresh waits for a scene after the splash (build index above 0).
    auto empty = [](engine::Scene&) { return true; };
    // Build indices follow the order of adding, so the splash gets 0 and the game 1.
    GetEngine().Scenes().AddBuildScene("Splash", empty);
    GetEngine().Scenes().AddBuildScene("Game", empty);
    // The splash must be the current scene before the manager starts, or the refresh could begin
    // at once.
    GetEngine().Scenes().LoadSceneNow(0);
    AdsManager* ads = StartedManager();
    Run(3);
    EXPECT_FALSE(ads->BannerRefreshRunning()) << "not on the splash";
    GetEngine().Scenes().LoadScene(1);
    Run(0.5);
    EXPECT_TRUE(Max()->initComplete);
    EXPECT_EQ(Sim().bannerVisible, "AppLovin") << "the banner-loaded notification shows it";
    EXPECT_TRUE(ads->BannerRefreshRunning());
    ads->isMrecShowing = true;
    // A value no network would write, so any refresh of the banner would show by replacing it.
    Sim().bannerVisible = "marker";
    Run(11);
    EXPECT_EQ(Sim().bannerVisible, "marker") << "the refresh leaves the banner alone";
    // Emptied so that the banner seen next can come just from hiding the MREC.
    Sim().bannerVisible.clear();
    ads->HideMRec("test");
    EXPECT_EQ(Sim().bannerVisible, "AppLovin") << "hiding the MREC asks for the banner";
}

TEST_F(AdsPolicyTest, ThreadedNotificationsReachTheMainThread) {
    services::AdSimSettings s = Defaults();
    // The services now send their notifications from other threads, so they arrive at times the
    // virtual clock does not control.
    s.threaded = true;
    Services(s);
    AdsManager* ads = MakeManager();
    ads->Initialize();
    // Each round advances the engine and then sleeps for a real millisecond to let the other
    // threads work. The limit of 600 rounds, or 30 s of engine time, keeps a lost notification
    // from hanging the test.
    for (int i = 0; i < 600 && !ads->IsInterstitialAdLoaded(); ++i) {
        Run(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ads->isMaxInitialized);
    int runs = 0;
    ASSERT_TRUE(ads->CallInterstitial(
        AdsPlacement::level_complete, [&runs] { ++runs; }, false));
    Sim().Close();
    // At most 4 s of engine time, far below the sixty-second timeout, so the continuation must
    // come from the close.
    for (int i = 0; i < 200 && runs == 0; ++i) {
        Run(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(runs, 1);
}

}  // namespace
