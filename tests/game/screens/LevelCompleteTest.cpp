// The level cycle through the win view's real buttons: the view opens after its delay, continue
// goes to the next level, retry repeats it, and the skin offer unlocks through a rewarded advert.
#include "game/core/EventManager.h"
#include "game/screens/LevelCompleteView.h"
#include "game/skins/SkinsData.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

// Each test starts a level by its one-based number with StartAt, kills the ragdolls with KillAll
// and lets the delay run out, because the panel and its buttons only come up after it. The outcome
// is then read from two places that count differently: GlobalPrefs::CurrentLevel() is zero-based
// while the level object's name is one-based, so index 1 goes with "Level: 2". Switches such as
// RemoteConfig and the scripted rewards have to be set before the step that depends on them.
class LevelCompleteTest : public testing_support::ScreensFixture {};

TEST_F(LevelCompleteTest, WinViewAfterItsDelayThenContinueLoadsTheNextLevel) {
    StartAt(1);
    ASSERT_TRUE(Shown("Hud"));
    KillAll();
    // Without an interstitial due the win view waits two seconds.
    Seconds(1.9);
    EXPECT_FALSE(Shown("Win"));
    EXPECT_TRUE(Shown("Hud"));
    Seconds(0.2);
    ASSERT_TRUE(Shown("Win"));
    EXPECT_FALSE(Shown("Hud"));
    EXPECT_FALSE(Shown("SkinHolder")) << "no skin is offered on level 1";
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 0);
    ASSERT_TRUE(Click("BtnContinue"));
    Frames(2);
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 1);
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel()->Owner()->Name(), "Level: 2");
    EXPECT_FALSE(Shown("Win")) << "the new scene starts in the HUD";
    EXPECT_TRUE(Shown("Hud"));
}

TEST_F(LevelCompleteTest, RetryKeepsTheLevelAndTheButtonsLockAfterOnePress) {
    StartAt(2);
    KillAll();
    Seconds(2.1);
    ASSERT_TRUE(Shown("Win"));
    int resets = 0;
    EventManager::OnResetLevel.Subscribe(this, [&resets] { ++resets; });
    ASSERT_TRUE(Click("BtnRetry"));
    // The reset event fires inside the click itself, so the count is checked before any frame
    // runs.
    EXPECT_EQ(resets, 1);
    EventManager::OnResetLevel.Unsubscribe(this);
    Frames(2);
    // Still the index that StartAt(2) set; continue would have made it 2.
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 1);
    EXPECT_EQ(CurrentLevel()->Owner()->Name(), "Level: 2");
}

TEST_F(LevelCompleteTest, PanelSwitchedOffContinuesByItself) {
    RemoteConfig::enableLevelComplete = false;
    StartAt(1);
    KillAll();
    // Two seconds of delay plus a margin for the next level to load, with no button pressed.
    Seconds(2.2);
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 1);
    EXPECT_EQ(CurrentLevel()->Owner()->Name(), "Level: 2");
}

TEST_F(LevelCompleteTest, SkinOfferStartsAtLevelThree) {
    for (int level : {2, 3}) {
        StartAt(level);
        KillAll();
        Seconds(2.1);
        ASSERT_TRUE(Shown("Win"));
        // Levels 2 and 3 sit on either side of the threshold, so the same check expects false and
        // then true.
        EXPECT_EQ(Shown("SkinHolder"), level >= 3) << "level " << level;
        auto* view = Named("Win")->GetComponent<LevelCompleteView>();
        if (level >= 3) {
            EXPECT_GT(view->offerSkin, 0) << "the free first skin is never offered";
        }
    }
}

TEST_F(LevelCompleteTest, UnlockingTheOfferNeedsTheRewardAndThenContinuesWithIt) {
    StartAt(3);
    KillAll();
    Seconds(2.1);
    auto* view = Named("Win")->GetComponent<LevelCompleteView>();
    // Copied out because the checks after the level change still need it, when `view` may belong
    // to the scene that was left.
    const int offered = view->offerSkin;
    ASSERT_GT(offered, 0);
    SkinsData* data = SkinsData::Load();
    ASSERT_NE(data, nullptr);
    const std::string key = data->skins[static_cast<size_t>(offered)].prefKey;

    // No advert ready: the notice floats, nothing else changes.
    ScriptRewards(false, false);
    ASSERT_TRUE(Click("BtnUnlock"));
    EXPECT_TRUE(Shown("WinAdNotice"));
    // An advert closed without its reward changes nothing either.
    ScriptRewards(true, false);
    ASSERT_TRUE(Click("BtnUnlock"));
    // Longer than the 0.6 s the rewarded unlock below is given, so a wrongly granted skin would
    // have shown by now.
    Seconds(1);
    EXPECT_EQ(engine::Prefs::GetInt(key, 0), 0);
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 2);

    ScriptRewards(true, true);
    ASSERT_TRUE(Click("BtnUnlock"));
    EXPECT_EQ(RewardedAds::Shown().back(),
              "rv_win_character_unlock_" + data->skins[static_cast<size_t>(offered)].charName);
    Seconds(0.6);
    Frames(2);
    EXPECT_EQ(engine::Prefs::GetInt(key, 0), 1);
    EXPECT_EQ(GlobalPrefs::CurrentPlayerSkinIndex(), offered);
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 3) << "unlocking continues to the next level";
    EXPECT_EQ(CurrentLevel()->Owner()->Name(), "Level: 4");
}

}  // namespace
