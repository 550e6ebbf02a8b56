// The ad break countdown, CheckForAd, the editor network and the test screen's operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdTestScript.h"
#include "game/ads/AdTimerCountDown.h"
#include "game/ads/CheckForAd.h"
#include "game/ads/EditorAdNetwork.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using Call = AnalyticsManager::RecordedCall;
using testing_support::AdsFixture;

class AdBreakTest : public AdsFixture {
protected:
    AdTimerCountDown* MakeBreak() {
        auto* o = Create("AdBreak");
        // Kept inactive while the parts are added, so the countdown cannot start before its text
        // is connected.
        o->SetActive(false);
        auto* textObj = Create("Text", &o->GetTransform());
        textObj->AddComponent<engine::RectTransform>();
        text = textObj->AddComponent<engine::Text>();
        auto* timer = o->AddComponent<AdTimerCountDown>();
        timer->TimerTxt = text;
        return timer;
    }
    engine::Text* text = nullptr;
};

TEST_F(AdBreakTest, CountsDownInGameTimeThenRequestsTheInterstitialOnce) {
    AdsManager* ads = StartedManager();
    AdTimerCountDown* timer = MakeBreak();
    timer->Owner()->SetActive(true);
    EXPECT_EQ(text->text, "Ad in <color=green>3.0s</color>");
    // Drops what start-up recorded, so the later count covers this countdown alone.
    AnalyticsManager::ClearRecorded();
    Run(1.5);
    EXPECT_TRUE(timer->TimerOn);
    EXPECT_FALSE(Sim().FullScreen());
    engine::Time::SetTimeScale(0);
    Run(5);
    EXPECT_TRUE(timer->TimerOn) << "stops while the game is paused";
    engine::Time::SetTimeScale(1);
    // 1.5 s had run before the pause, so this brings the game time to 3.1 s, just past the 3 s
    // countdown.
    Run(1.6);
    ASSERT_TRUE(Sim().FullScreen());
    EXPECT_EQ(Sim().FullScreen()->placement, "level_complete");
    EXPECT_FALSE(timer->Owner()->ActiveSelf());
    EXPECT_EQ(Calls("InterstitialTried").size(), 1u);
    // The advert is still open, which blocks a further interstitial.
    EXPECT_FALSE(ads->canShowInterstitial);
}

TEST_F(AdBreakTest, RefusedInterstitialStillEndsTheCountdown) {
    StartedManager();
    // Going offline after start-up leaves the adverts loaded, so the refusal comes from the
    // connection gate and not from an empty network.
    SetOnline(false);
    AdTimerCountDown* timer = MakeBreak();
    timer->Owner()->SetActive(true);
    Run(4);
    EXPECT_FALSE(timer->Owner()->ActiveSelf());
    EXPECT_FALSE(Sim().FullScreen());
}

TEST_F(AdBreakTest, CheckForAdFollowsThePacing) {
    // Set before the manager starts, so the whole run is paced by 30 s.
    RemoteConfig::interstitialAdDelay = 30;
    StartedManager();
    auto* shown = Create("Shown");
    auto* check = Create("Check")->AddComponent<CheckForAd>();
    check->obj = shown;
    Run(1);
    // The object was created active, so the component has to switch it off while the delay is
    // running.
    EXPECT_FALSE(shown->ActiveSelf());
    Run(30);
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_TRUE(check->canShowAd);
}

TEST_F(AdBreakTest, TestScreenDrivesEachNetworkWithoutAnalytics) {
    StartedManager();
    auto* screen = Create("AdTest")->AddComponent<AdTestScript>();
    AnalyticsManager::ClearRecorded();
    screen->MaxCallInterstitial();
    ASSERT_TRUE(Sim().FullScreen());
    EXPECT_EQ(Sim().FullScreen()->network, "AppLovin");
    EXPECT_EQ(Sim().FullScreen()->placement, "test_inter");
    Sim().Close();
    // The close needs some frames to get through before the next advert is asked for.
    Run(0.1);
    screen->CallRewarded();
    ASSERT_TRUE(Sim().FullScreen());
    EXPECT_EQ(Sim().FullScreen()->network, "AdMob");
    Sim().Close();
    Run(0.1);
    // The AdMob banner: the first request makes the view, the second loads it, the third shows.
    for (int i = 0; i < 3; ++i) {
        screen->CallBanner();
        // Loads take 1 s in the simulation, so each request is finished before the next one.
        Run(1.5);
    }
    EXPECT_EQ(Sim().bannerVisible, "AdMob");
    screen->HideBanner();
    EXPECT_EQ(Sim().bannerVisible, "");
    EXPECT_TRUE(Calls("Interstitial").empty());
    EXPECT_TRUE(Calls("RewardedVideo").empty());
}

// Works with the editor network, which the manager picks when the simulated services were never
// created; for that reason these tests must not call Services, Sim or StartedManager.
class EditorNetworkTest : public AdsFixture {
protected:
    EditorAdNetwork* MakeEditor() {
        // No ad services installed: the manager fills both slots with the editor network.
        manager_ = Create("Ads")->AddComponent<AdsManager>();
        Frames(1);
        // The cast gives null if the manager chose another kind of network.
        return dynamic_cast<EditorAdNetwork*>(manager_->adNetwork.Get());
    }
};

TEST_F(EditorNetworkTest, RewardedTwiceCallsBothAfterTheirOwnDelay) {
    EditorAdNetwork* editor = MakeEditor();
    ASSERT_NE(editor, nullptr);
    editor->Initialize();
    Run(1.1);
    ASSERT_TRUE(editor->IsRewardedAdLoaded());
    std::vector<int> calls;
    editor->ShowRewardedAd("a", [&calls](bool ok) { calls.push_back(ok ? 1 : 0); });
    EXPECT_FALSE(editor->IsRewardedAdLoaded());
    Run(0.1);
    // The second show is accepted although nothing is reported as loaded any more.
    editor->ShowRewardedAd("b", [&calls](bool ok) { calls.push_back(ok ? 2 : 0); });
    // Now 0.35 s after the first show but 0.25 s after the second, so one callback is due. The
    // next 0.1 s brings the second to 0.35 s as well.
    Run(0.25);
    EXPECT_EQ(calls, std::vector<int>{1});
    Run(0.1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(EditorNetworkTest, InterstitialClosesInRealTimeEvenWhenPaused) {
    EditorAdNetwork* editor = MakeEditor();
    engine::LogCapture log;
    // The fixture switches the log off, and this test reads it.
    engine::Log::SetEnabled(true);
    int runs = 0;
    manager_->Initialize();
    ASSERT_TRUE(manager_->CallInterstitial(
        AdsPlacement::level_complete, [&runs] { ++runs; }, false));
    // Paused after the show, so the close that follows cannot depend on game time.
    engine::Time::SetTimeScale(0);
    Run(0.2);
    EXPECT_EQ(runs, 1);
    // The close has lifted the pause set above.
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    editor->ShowRewardedAd("x", [&runs](bool) { ++runs; });
    editor->ShowMRec("");
    bool sawShow = false, sawMrec = false;
    for (const auto& l : log.Lines()) {
        sawShow |= l == "[EditorAdNetwork] ShowInterstitialPlacement: level_complete";
        sawMrec |= l == "[EditorAdNetwork] ShowMRec";
    }
    EXPECT_TRUE(sawShow);
    EXPECT_TRUE(sawMrec);
    // No frame has run since the rewarded show, so its delay gets no game time at all.
    engine::Time::SetTimeScale(0);
    Run(2);
    EXPECT_EQ(runs, 1) << "the rewarded delay runs in game time";
    // The time scale is global and would otherwise stay at zero after this test.
    engine::Time::SetTimeScale(1);
}

}  // namespace
