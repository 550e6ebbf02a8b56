// --ads demo=...: each advert comes up over the real game scene within 10 s, on the built-in
// pacing that refuses every interstitial in the first 30 s and with the loads the simulation
// draws (the first MAX interstitial of seed 1 does not fill), and closes by a press on its close
// button through the input path. Runs without the demo keep the manager's pacing.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "app/common/AdDemo.h"
#include "app/common/AdsSetup.h"
#include "app/common/AppOptions.h"
#include "app/common/GameScenes.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RamInfo.h"
#include "game/startup/RemoteConfig.h"
#include "services/ads/AdServices.h"
#include "services/hub/ServiceHub.h"
#include "tests/support/EngineFixture.h"

namespace {

using Kestrelan::Tools::GlobalPrefs;

class AdDemoTest : public testing_support::EngineFixture {
protected:
    AdDemoTest() {
        engine::Prefs::DeleteAll();
        GlobalPrefs::isBossLevelRestarted = false;
        RemoteConfig::RestoreBuiltInValues();
        AnalyticsManager::ClearRecorded();
        // A phone that passes every device gate: online, 4 GB installed, 1 GB free.
        memFile_ =
            std::filesystem::temp_directory_path() /
            ("addemo-meminfo-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_));
        std::ofstream(memFile_) << "MemTotal: 4194304 kB\nMemAvailable: " << 1000 * 1024 << " kB\n";
        hub_ = std::make_unique<services::ServiceHub>(GetEngine().MainQueue(),
                                                      services::ServicesSettings{});
        hub_->SetReachableOverride(true);
        hub_->SetInstalledMegabytesOverride(4096);
        hub_->SetMemoryTablePath(memFile_);
        engine::Screen::SetSize(540, 960);
        engine::Physics::SetGravity(engine::Vec3::Down() * Level::GRAVITY_DEFAULT);
        GameBoot::RegisterScenes(GetEngine());
    }
    ~AdDemoTest() override {
        scenes_.reset();
        ShutDown();
        ads_.reset();
        hub_.reset();
        std::error_code ec;
        std::filesystem::remove(memFile_, ec);
        RemoteConfig::RestoreBuiltInValues();
        AnalyticsManager::ClearRecorded();
        GlobalPrefs::isBossLevelRestarted = false;
        engine::Prefs::DeleteAll();
        RamInfo::Reset();
        engine::Physics::SetGravity(engine::Vec3::Down() * Level::GRAVITY_DEFAULT);
    }

    /// The app's start with `--ads settings` and `--skip-startup` (or through the splash and
    /// loading scenes) at 1-based `level`.
    void Start(const std::string& settings, int level, bool skipStartup = true) {
        AppOptions opt;
        opt.skipStartup = skipStartup;
        opt.ads = settings;
        std::string error;
        ads_ = StartAds(GetEngine(), opt, false, error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_NE(ads_, nullptr);
        // The run's managers, as the app makes them (the splash brings its own).
        scenes_ = std::make_unique<GameScenes>(
            GetEngine(), skipStartup ? GameBoot::kGameScene : GameBoot::kSplashScene);
        GlobalPrefs::CurrentLevel(level - 1);
        GetEngine().Scenes().LoadSceneNow(skipStartup ? GameBoot::kGameScene
                                                      : GameBoot::kSplashScene);
    }

    services::AdSimulation& Sim() { return ads_->Simulation(); }
    double Now() const { return engine::Time::RealNow(); }

    /// Runs frames until `done` holds or `seconds` of real time have passed; whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = Now() + seconds;
        while (!done()) {
            if (Now() >= end) return false;
            Frames(1);
        }
        return true;
    }

    /// The object named `name` in any loaded scene (active or not), or null.
    engine::SceneObject* Named(std::string_view name) {
        engine::SceneObject* found = nullptr;
        GetEngine().Scenes().ForEach([&](engine::Scene& s) {
            for (engine::RectTransform* r : s.FindObjectsOfType<engine::RectTransform>(true))
                if (!found && r->Owner()->Name() == name) found = r->Owner();
        });
        return found;
    }
    /// Shown, and inside the screen.
    bool OnScreen(std::string_view name) {
        engine::SceneObject* o = Named(name);
        if (!o || !o->ActiveInHierarchy()) return false;
        const engine::Rect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
        return r.width > 0 && r.height > 0 && r.x >= -0.5f && r.y >= -0.5f &&
               r.x + r.width <= 540.5f && r.y + r.height <= 960.5f;
    }
    /// Presses and releases the centre of the shown button `name` through the input path.
    bool Press(std::string_view name) {
        engine::SceneObject* o = Named(name);
        if (!o || !o->ActiveInHierarchy() || !o->GetComponent<engine::Button>()) return false;
        const engine::Vec2 at = o->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        GetEngine().GetInput().InjectPointerDown(at);
        Frames(1);
        GetEngine().GetInput().InjectPointerUp(at);
        Frames(1);
        return true;
    }
    AdDemo* Demo() {
        AdDemo* found = nullptr;
        GetEngine().Scenes().ForEach([&](engine::Scene& s) {
            if (!found) found = s.FindObjectOfType<AdDemo>();
        });
        return found;
    }

    std::unique_ptr<services::SimulatedAdServices> ads_;
    std::unique_ptr<GameScenes> scenes_;

private:
    static inline int counter_ = 0;
    std::filesystem::path memFile_;
    std::unique_ptr<services::ServiceHub> hub_;
};

struct DemoCase {
    const char* name;
    const char* settings;
    int level;
    /// The overlay object that must come on screen.
    const char* overlay;
    /// The full-screen advert that follows it (empty: none).
    const char* then;
    /// The button that closes what is shown.
    const char* close;
    /// The log line that says what was shown.
    const char* said;
};

// Named by their settings in test listings.
void PrintTo(const DemoCase& c, std::ostream* os) {
    *os << c.settings << " at level " << c.level;
}

class AdDemoCaseTest : public AdDemoTest, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(AdDemoCaseTest, ComesUpInTheGameSceneWithin10SecondsAndItsCloseButtonClosesIt) {
    const DemoCase& c = GetParam();
    engine::LogCapture log;
    Start(c.settings, c.level);
    ASSERT_TRUE(RunUntil([&] { return OnScreen(c.overlay); }, 10))
        << c.overlay << " not on screen within 10 s";
    EXPECT_EQ(ActiveScene().BuildIndex(), GameBoot::kGameScene);
    EXPECT_NE(ActiveScene().FindObjectOfType<Level>(), nullptr) << "a level plays behind it";
    if (*c.then) {
        ASSERT_TRUE(RunUntil([&] { return OnScreen(c.then); }, 10)) << c.then << " did not follow";
    }
    const char* shown = *c.then ? c.then : c.overlay;
    // A full-screen advert offers its close button once its countdown has run out.
    ASSERT_TRUE(RunUntil(
        [&] {
            engine::SceneObject* b = Named(c.close);
            return b && b->ActiveInHierarchy();
        },
        6));
    ASSERT_TRUE(Press(c.close));
    Frames(2);
    EXPECT_FALSE(OnScreen(shown)) << "still on screen after a press on " << c.close;
    EXPECT_FALSE(Sim().FullScreen());
    EXPECT_TRUE(Sim().mrecVisible.empty());
    EXPECT_FALSE(Sim().ConsentAsked());
    EXPECT_TRUE(log.Contains(c.said)) << c.said;
    EXPECT_EQ(engine::Time::TimeScale(), 1) << "the game runs again";
    // Round the manager's pacing, not through a change of it.
    EXPECT_EQ(RemoteConfig::interstitialAdDelay, 30);
    EXPECT_EQ(RemoteConfig::adStartLevel, 0);
    ASSERT_NE(Demo(), nullptr);
    EXPECT_TRUE(Demo()->Finished());
}

TEST_F(AdDemoTest, ThroughTheSplashAndLoadingScenesItWaitsForTheGameScene) {
    engine::LogCapture log;
    Start("demo=interstitial,countdown=2", 3, /*skipStartup=*/false);
    double gameSceneAt = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            const bool game = ActiveScene().BuildIndex() == GameBoot::kGameScene;
            if (game && gameSceneAt < 0) gameSceneAt = Now();
            EXPECT_TRUE(game || !Sim().FullScreen()) << "shown over the start-up screens";
            return OnScreen("AdFullScreen");
        },
        20));
    ASSERT_GE(gameSceneAt, 0);
    EXPECT_LT(Now() - gameSceneAt, 1.0) << "the game scene came at " << gameSceneAt << " s";
    ASSERT_TRUE(RunUntil([&] { return OnScreen("AdClose"); }, 3));
    ASSERT_TRUE(Press("AdClose"));
    EXPECT_FALSE(Sim().FullScreen());
    EXPECT_TRUE(log.Contains("ad demo: interstitial shown by"));
}

struct CannotCase {
    const char* name;
    const char* settings;
    const char* said;
};

void PrintTo(const CannotCase& c, std::ostream* os) {
    *os << c.settings;
}

class AdDemoCannotTest : public AdDemoTest, public ::testing::WithParamInterface<CannotCase> {};

TEST_P(AdDemoCannotTest, SaysWhyInTheLogAndShowsNothing) {
    const CannotCase& c = GetParam();
    engine::LogCapture log;
    Start(c.settings, 1);
    ASSERT_NE(Demo(), nullptr);
    Demo()->giveUpAfter = 4;
    // The ad break first counts down for 3 s.
    EXPECT_TRUE(RunUntil([&] { return Demo()->Finished(); }, 15));
    EXPECT_TRUE(log.Contains(c.said)) << c.said;
    EXPECT_FALSE(Sim().FullScreen());
    EXPECT_TRUE(Sim().mrecVisible.empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryReason, AdDemoCannotTest,
    ::testing::Values(
        CannotCase{"interstitial_no_fill", "demo=interstitial,fill=0",
                   "ad demo: cannot show the interstitial: none loaded in 4 s (MAX not loaded, "},
        CannotCase{"rewarded_no_fill", "demo=rewarded,fill=0",
                   "ad demo: cannot show the rewarded advert: none loaded in 4 s"},
        CannotCase{"adbreak_no_fill", "demo=adbreak,fill=0",
                   "ad demo: cannot show the ad break: none loaded in 4 s"},
        CannotCase{"mrec_no_fill", "demo=mrec,fill=0",
                   "ad demo: cannot show the MREC: none loaded in 4 s (fill=0)"},
        CannotCase{"consent_not_required", "demo=consent,consent=0",
                   "ad demo: cannot show the consent dialog: consent=0 makes it not required"}),
    [](const ::testing::TestParamInfo<CannotCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(AdDemoTest, AnUnknownDemoIsRefusedWithTheKnownOnes) {
    for (const char* settings : {"demo=banner", "demo=", "fill=1,demo=Interstitial,seed=2"}) {
        SCOPED_TRACE(settings);
        AppOptions opt;
        opt.ads = settings;
        std::string error;
        EXPECT_EQ(StartAds(GetEngine(), opt, false, error), nullptr);
        EXPECT_NE(
            error.find("demo takes one of interstitial, rewarded, adbreak, mrec, test, consent"),
            std::string::npos)
            << error;
    }
}

TEST_F(AdDemoTest, WithoutTheDemoThePacingOfPlayStands) {
    engine::LogCapture log;
    Start("countdown=2", 1);
    EXPECT_EQ(Demo(), nullptr);
    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    RunUntil([] { return false; }, 12);
    EXPECT_FALSE(Sim().FullScreen());
    EXPECT_EQ(Sim().Shown(), 0);
    EXPECT_EQ(Sim().bannerVisible, "AppLovin") << "the banner is all a start shows";
    EXPECT_FALSE(ads->IsInterCanBeSeenAfterLastInter()) << "12 s after start-up of the 30 s delay";
    EXPECT_FALSE(log.Contains("ad demo"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryDemo, AdDemoCaseTest,
    ::testing::Values(
        // The first MAX interstitial of seed 1 does not fill: the demo waits for the next load.
        DemoCase{"interstitial_level1", "demo=interstitial,countdown=2", 1, "AdFullScreen", "",
                 "AdClose", "ad demo: interstitial shown by"},
        DemoCase{"interstitial_level6", "demo=interstitial,countdown=2", 6, "AdFullScreen", "",
                 "AdClose", "ad demo: interstitial shown by"},
        // Loads slower than the demo's 3.5 s: it waits for them, then shows.
        DemoCase{"rewarded_slow_loads_level3", "demo=rewarded,delay=5", 3, "AdFullScreen", "",
                 "AdClose", "ad demo: rewarded advert shown by"},
        // The ad break's own request meets the 30 s delay since start-up; the demo's follows.
        DemoCase{"adbreak_level1", "demo=adbreak,countdown=2", 1, "AdBreak", "AdFullScreen",
                 "AdClose", "ad demo: interstitial shown by"},
        DemoCase{"adbreak_level6", "demo=adbreak,countdown=2", 6, "AdBreak", "AdFullScreen",
                 "AdClose", "ad demo: interstitial shown by"},
        // AdMob's MREC takes three requests: its view, its load, its show.
        DemoCase{"mrec_level1", "demo=mrec", 1, "AdMrec", "", "AdMrecClose",
                 "ad demo: MREC shown by AdMob"},
        DemoCase{"test_level3", "demo=test", 3, "AdTestScreen", "", "AdTestClose",
                 "ad demo: ad test screen shown"},
        // A run that uses MAX asks no consent by itself; the demo asks.
        DemoCase{"consent_level6", "demo=consent", 6, "AdConsent", "", "ConsentAgree",
                 "ad demo: consent dialog shown"}),
    [](const ::testing::TestParamInfo<DemoCase>& param) { return std::string(param.param.name); });

}  // namespace
