// The boss level offer through its real buttons: the first boss level is free, later ones sit
// behind a rewarded advert, "no thanks" shows only after its delay, and declining plays the
// normal level of the same number.
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

class BossOfferTest : public testing_support::ScreensFixture {
protected:
    BossOfferTest() {
        RemoteConfig::BossLevel_StartLevel = 5;
        EventManager::OnDisableDrag.Subscribe(this, [this](bool off) { dragOff = off; });
    }
    ~BossOfferTest() override { EventManager::OnDisableDrag.Unsubscribe(this); }
    bool IsBoss() { return CurrentLevel() && CurrentLevel()->isBossLevel; }
    /// Rewarded adverts are ready; each request waits in `answers` until the test answers it.
    void HoldRewards() {
        answers.clear();
        RewardedAds::SetScript(
            {[] { return true; },
             [this](const std::string&, std::function<void(bool)> cb) { answers.push_back(cb); }});
    }
    /// The recorded calls of `operation`, each as its values.
    static std::vector<std::vector<std::string>> Calls(const std::string& operation) {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : AnalyticsManager::Recorded())
            if (c.operation == operation) out.push_back(c.values);
        return out;
    }
    bool dragOff = false;
    std::vector<std::function<void(bool)>> answers;
};

TEST_F(BossOfferTest, FirstBossLevelIsFreeAndStartsAtOnce) {
    StartAt(5);
    ASSERT_TRUE(IsBoss());
    EXPECT_FALSE(Shown("BossOffer"));
    EXPECT_FALSE(dragOff);
    EXPECT_TRUE(Shown("BtnBossRestart"));
    // The free start leaves 7 in the store, the value that the other tests write to get the paid
    // offer.
    EXPECT_EQ(GlobalPrefs::FirstTimeBossLevel(), 7);
    EXPECT_FALSE(Shown("BtnRestart")) << "the normal HUD buttons hide for the boss level";
}

TEST_F(BossOfferTest, LaterOfferWaitsForTheDeclineButtonAndDecliningPlaysTheNormalLevel) {
    GlobalPrefs::FirstTimeBossLevel(7);
    StartAt(5);
    ASSERT_TRUE(IsBoss());
    ASSERT_TRUE(Shown("BossOffer"));
    EXPECT_TRUE(dragOff);
    EXPECT_FALSE(Shown("BtnNoThanks"));
    Seconds(2.9);
    EXPECT_FALSE(Click("BtnNoThanks")) << "not before three seconds";
    // 2.9 s and 0.2 s make 3.1 s, so the two clicks lie on either side of the three second delay.
    Seconds(0.2);
    ASSERT_TRUE(Click("BtnNoThanks"));
    Frames(2);
    EXPECT_FALSE(dragOff);
    EXPECT_FALSE(IsBoss());
    EXPECT_EQ(CurrentLevel()->Owner()->Name(), "Level: 5");
    // Stored levels count from 0, so 4 belongs to the object named "Level: 5".
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 4) << "declining does not advance the level";
    EXPECT_EQ(GlobalPrefs::CurrentBossLevel(), 1) << "the skipped boss level stays counted";
}

TEST_F(BossOfferTest, PlayNeedsAnEarnedReward) {
    GlobalPrefs::FirstTimeBossLevel(7);
    StartAt(5);
    ASSERT_TRUE(Shown("BossOffer"));
    ScriptRewards(true, false);
    ASSERT_TRUE(Click("BtnPlay"));
    EXPECT_TRUE(Shown("BossOffer")) << "no reward, the offer stays";
    EXPECT_TRUE(dragOff);
    ScriptRewards(true, true);
    ASSERT_TRUE(Click("BtnPlay"));
    EXPECT_EQ(RewardedAds::Shown().back(), "boss_level_offer");
    EXPECT_FALSE(Shown("BossOffer"));
    EXPECT_FALSE(dragOff);
    EXPECT_TRUE(Shown("BtnBossRestart"));
    EXPECT_TRUE(IsBoss());
}

TEST_F(BossOfferTest, PaidRestartReloadsTheBossWithoutTheOfferAndCompletionHidesIt) {
    GlobalPrefs::FirstTimeBossLevel(7);
    StartAt(5);
    ScriptRewards(true, true);
    ASSERT_TRUE(Click("BtnPlay"));
    ASSERT_TRUE(Click("BtnBossRestart"));
    Frames(2);
    ASSERT_TRUE(IsBoss()) << "the same boss level again";
    EXPECT_FALSE(Shown("BossOffer"));
    EXPECT_FALSE(dragOff);
    EXPECT_TRUE(Shown("BtnBossRestart"));
    KillAll();
    EXPECT_FALSE(Shown("BtnBossRestart"));
    // Waits out the two second delay of the win view, which holds the continue button.
    Seconds(2.1);
    ASSERT_TRUE(Click("BtnContinue"));
    Frames(2);
    EXPECT_FALSE(GlobalPrefs::isBossLevelRestarted);
    EXPECT_EQ(CurrentLevel()->Owner()->Name(), "Level: 5") << "the normal level follows the boss";
}

// The reward of the offer's advert arrives a moment after the advert has closed, and the offer
// is still up meanwhile: a tap then buys no second advert, and the boss level starts once even
// when its reward comes back twice.
TEST_F(BossOfferTest, ATapWhileTheRewardIsOnItsWayBuysNoSecondAdvertAndTheStartLogsOnce) {
    GlobalPrefs::FirstTimeBossLevel(7);  // the free first boss level was played
    GlobalPrefs::CurrentBossLevel(1);
    StartAt(10);  // the second boss level
    ASSERT_TRUE(IsBoss());
    AnalyticsManager::ClearRecorded();
    HoldRewards();
    ASSERT_TRUE(Click("BtnPlay"));
    ASSERT_TRUE(Click("BtnPlay"));
    EXPECT_EQ(answers.size(), 1u) << "one advert for one offer";
    answers[0](true);
    answers[0](true);  // a network that answers twice
    EXPECT_FALSE(Shown("BossOffer"));
    EXPECT_FALSE(Click("BtnPlay"));
    EXPECT_EQ(Calls("LogBossLevelStartEvent"), (std::vector<std::vector<std::string>>{{"2"}}));
    EXPECT_EQ(RewardedAds::Shown(), std::vector<std::string>{"boss_level_offer"});
}

// A request that is never answered (refused by a gate, or an advert closed before its reward)
// holds the button for a second of play only; an unrewarded answer frees it at once.
TEST_F(BossOfferTest, AnUnansweredRequestHoldsPlayForASecondAndAnUnrewardedOneNot) {
    GlobalPrefs::FirstTimeBossLevel(7);
    StartAt(5);
    HoldRewards();
    ASSERT_TRUE(Click("BtnPlay"));
    ASSERT_TRUE(Click("BtnPlay"));
    Seconds(0.8);
    ASSERT_TRUE(Click("BtnPlay"));
    EXPECT_EQ(answers.size(), 1u) << "held for a second of play";
    Seconds(0.2);
    ASSERT_TRUE(Click("BtnPlay"));
    ASSERT_EQ(answers.size(), 2u);
    answers[1](false);
    ASSERT_TRUE(Click("BtnPlay"));
    ASSERT_EQ(answers.size(), 3u) << "an unrewarded answer frees the button at once";
    EXPECT_TRUE(Shown("BossOffer"));
    answers[2](true);
    EXPECT_FALSE(Shown("BossOffer"));
}

TEST_F(BossOfferTest, ASecondTapOnRestartBuysNoSecondAdvert) {
    StartAt(5);  // the free first boss level: playing at once, restart offered
    ASSERT_TRUE(Shown("BtnBossRestart"));
    AnalyticsManager::ClearRecorded();
    HoldRewards();
    ASSERT_TRUE(Click("BtnBossRestart"));
    ASSERT_TRUE(Click("BtnBossRestart"));
    ASSERT_EQ(answers.size(), 1u);
    answers[0](true);
    Frames(2);
    EXPECT_TRUE(IsBoss()) << "the same boss level again";
    EXPECT_EQ(Calls("LogBossLevelRestartEvent").size(), 1u);
}

}  // namespace
