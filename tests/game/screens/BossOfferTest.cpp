// The boss level offer through its real buttons: the first boss level is free, later ones sit
// behind a rewarded advert, "no thanks" shows only after its delay, and declining plays the
// normal level of the same number.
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
    bool dragOff = false;
};

TEST_F(BossOfferTest, FirstBossLevelIsFreeAndStartsAtOnce) {
    StartAt(5);
    ASSERT_TRUE(IsBoss());
    EXPECT_FALSE(Shown("BossOffer"));
    EXPECT_FALSE(dragOff);
    EXPECT_TRUE(Shown("BtnBossRestart"));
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
    Seconds(0.2);
    ASSERT_TRUE(Click("BtnNoThanks"));
    Frames(2);
    EXPECT_FALSE(dragOff);
    EXPECT_FALSE(IsBoss());
    EXPECT_EQ(CurrentLevel()->Owner()->Name(), "Level: 5");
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
    Seconds(2.1);
    ASSERT_TRUE(Click("BtnContinue"));
    Frames(2);
    EXPECT_FALSE(GlobalPrefs::isBossLevelRestarted);
    EXPECT_EQ(CurrentLevel()->Owner()->Name(), "Level: 5") << "the normal level follows the boss";
}

}  // namespace
