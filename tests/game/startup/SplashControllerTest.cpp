#include "game/startup/SplashController.h"

#include <gtest/gtest.h>

#include "game/ads/AdsManager.h"
#include "tests/game/startup/StartupFixture.h"

namespace {

class SplashTest : public testing_support::StartupFixture {};

// The real splash scene: the ad manager starts first, the bar fills over 5 s, and the loading
// scene follows 0.5 s and one frame later.
TEST_F(SplashTest, LastsFiveAndAHalfSecondsAndAFrame) {
    int loadingBuilt = 0;
    GetEngine().Scenes().SetBuilder(GameBoot::kLoadingScene, [&](engine::Scene&) {
        ++loadingBuilt;
        return true;
    });
    GetEngine().Scenes().LoadSceneNow(GameBoot::kSplashScene);
    auto* splash = ActiveScene().FindObjectOfType<SplashController>();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->LoadingBarFill);
    engine::Slider* bar = splash->LoadingBarFill.Get();
    Frames(1);
    ASSERT_NE(AdsManager::Instance(), nullptr) << "the splash holds the ad manager";
    GetEngine().Advance(2.5 - 1.0 / 60.0);
    EXPECT_NEAR(bar->Value(), 0.5f, 0.02f) << "filled evenly";
    GetEngine().Advance(2.5);
    EXPECT_FLOAT_EQ(bar->Value(), 1);
    EXPECT_EQ(ActiveIndex(), GameBoot::kSplashScene);
    GetEngine().Advance(0.5);
    EXPECT_EQ(ActiveIndex(), GameBoot::kSplashScene) << "5.5 s, but not yet the extra frame";
    Frames(1);
    EXPECT_EQ(ActiveIndex(), GameBoot::kLoadingScene);
    EXPECT_EQ(loadingBuilt, 1);
    EXPECT_NE(AdsManager::Instance(), nullptr) << "kept across the scene change";
}

// The whole start from the splash, offline: about 6 s to the game scene.
TEST_F(SplashTest, SplashThenLoadingThenGameOffline) {
    MakeHub(false);
    GetEngine().Scenes().LoadSceneNow(GameBoot::kSplashScene);
    const double took = RunUntilGame();
    EXPECT_NEAR(took, 6.0, 0.1);
    EXPECT_EQ(GameLoads(), 1);
    EXPECT_EQ(RemoteConfig::ab_test_group, "local_default");
    EXPECT_EQ(Reported("LogSessionStartEvent"), 1);
}

}  // namespace
