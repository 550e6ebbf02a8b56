// What the screens report: completions with the level or boss number after the win view's
// delay, boss starts and skips with the boss number, restarts, shop opens and unlocks.
#include "game/analytics/AnalyticsManager.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

class ScreenAnalyticsTest : public testing_support::ScreensFixture {
protected:
    ScreenAnalyticsTest() { AnalyticsManager::ClearRecorded(); }
    ~ScreenAnalyticsTest() override { AnalyticsManager::ClearRecorded(); }
    /// The recorded calls of `operation`, each as its values.
    std::vector<std::vector<std::string>> Calls(const std::string& operation) {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : AnalyticsManager::Recorded())
            if (c.operation == operation) out.push_back(c.values);
        return out;
    }
};

TEST_F(ScreenAnalyticsTest, NormalCompletionLogsTheLevelNumberWhenTheWinViewOpens) {
    StartAt(3);
    KillAll();
    EXPECT_TRUE(Calls("LogLevelCompletedEvent").empty());
    Seconds(2.1);
    EXPECT_EQ(Calls("LogLevelCompletedEvent"), (std::vector<std::vector<std::string>>{{"3"}}));
    ASSERT_TRUE(Click("BtnRetry"));
    EXPECT_EQ(Calls("LogLevelRestartEvent"), (std::vector<std::vector<std::string>>{{"3"}}));
}

TEST_F(ScreenAnalyticsTest, BossLevelsLogTheBossNumber) {
    RemoteConfig::BossLevel_StartLevel = 5;
    StartAt(5);  // the free first boss level, the first boss of this install
    EXPECT_EQ(Calls("LogBossLevelStartEvent"), (std::vector<std::vector<std::string>>{{"0"}}))
        << "the boss HUD wakes while the template is cloned, before the boss counter moves on";
    KillAll();
    Seconds(2.1);
    EXPECT_EQ(Calls("LogBossLevelCompletedEvent"), (std::vector<std::vector<std::string>>{{"1"}}));
    EXPECT_TRUE(Calls("LogLevelCompletedEvent").empty());

    AnalyticsManager::ClearRecorded();
    GlobalPrefs::LastBossLevelShownLevel(0);
    StartAt(10);
    Seconds(3.1);
    ASSERT_TRUE(Click("BtnNoThanks"));
    EXPECT_EQ(Calls("LogBossLevelSkipEvent"), (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(ScreenAnalyticsTest, ShopOpenAndUnlockAreReported) {
    RemoteConfig::enableSkinShop = true;
    StartAt(4);
    ASSERT_TRUE(Click("BtnSkins"));
    EXPECT_EQ(Calls("LogSkinShopOpen"), (std::vector<std::vector<std::string>>{{"4"}}));
    ScriptRewards(true, true);
    ASSERT_TRUE(Click("Card2"));
    ASSERT_TRUE(Click("BtnGetSkin"));
    Seconds(0.6);
    ASSERT_EQ(Calls("LogSkinUnlock").size(), 1u);
}

}  // namespace
