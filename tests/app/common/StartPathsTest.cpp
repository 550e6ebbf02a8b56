// Every way into the game reports the revenue of every MAX impression, to Firebase, Adjust and
// GameAnalytics, as the start through the splash scene always did: the normal start, --level,
// --skip-startup, --autoplay and a level prefab played on its own (the desktop's and the
// browser's --level-file). And every run reports its session end once, as its scenes end, while
// the analytics still take records.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/common/AdsSetup.h"
#include "app/common/AppOptions.h"
#include "app/common/AutoPlayer.h"
#include "app/common/GameScenes.h"
#include "app/common/LevelOverride.h"
#include "app/common/ServicesSetup.h"
#include "app/common/StartContent.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RamInfo.h"
#include "services/analytics/MaxRevenueFeed.h"
#include "services/hub/ServiceHub.h"
#include "tests/support/AnalyticsFixture.h"

namespace {

using services::AnalyticsService;

struct StartPath {
    const char* name;
    std::vector<std::string> args;
};

// What one run reported.
struct Reported {
    int maxImpressions = 0;  // published by the MAX service
    int firebase = 0;        // "ad_impression" from AppLovin
    int adjust = 0;          // "applovin_max_sdk" revenue
    int gameAnalytics = 0;   // "ad_impression:max"
    int sessionEndsBeforeQuit = 0;
    int byteBrewSessionEnds = 0;
    int gameAnalyticsSessionEnds = 0;
};

class StartPathsTest : public ::testing::Test, public testing_support::AnalyticsFixture {
protected:
    StartPathsTest() {
        engine::Log::SetConsole(false);
        memFile_ = std::filesystem::temp_directory_path() /
                   ("start-paths-meminfo-" + std::to_string(::getpid()));
        // A phone that may show every advert: 4 GB installed, 1 GB free, online.
        std::ofstream(memFile_) << "MemTotal: 4194304 kB\nMemAvailable: 1048576 kB\n";
    }
    ~StartPathsTest() override {
        RamInfo::Reset();
        std::error_code ec;
        std::filesystem::remove(memFile_, ec);
        engine::Log::SetConsole(true);
    }

    // The run as the apps make it: services, analytics (the fixture's sink), ads, then the scenes.
    Reported Run(const StartPath& path, double seconds) {
        Reset();
        sink_.events.clear();
        AppOptions opt;
        std::string levelFile;
        ParseArgs(path.args, opt, levelFile);

        Reported r;
        std::vector<int> feed;
        for (auto kind : {services::MaxAdKind::Interstitial, services::MaxAdKind::Rewarded,
                          services::MaxAdKind::Banner, services::MaxAdKind::MRec})
            feed.push_back(services::MaxRevenueFeed::Subscribe(
                kind,
                [&r](const std::string&, const services::MaxAdInfo&) { ++r.maxImpressions; }));
        {
            engine::Engine engine;
            GameBoot::RegisterScenes(engine);
            services::ServiceHub hub(engine.MainQueue(), services::ServicesSettings{});
            hub.SetReachableOverride(true);
            hub.SetInstalledMegabytesOverride(4096);
            hub.SetMemoryTablePath(memFile_);
            std::string adsError;
            auto ads = StartAds(engine, opt, true, adsError);
            EXPECT_EQ(adsError, "");
            if (opt.level > 0) Kestrelan::Tools::GlobalPrefs::CurrentLevel(opt.level - 1);
            std::unique_ptr<AutoPlayer> bot;
            {
                const int startScene =
                    levelFile.empty() ? StartSceneIndex(opt) : GameBoot::kGameScene;
                GameScenes scenes(engine, startScene);
                EXPECT_EQ(LoadStartScene(engine, startScene), "");
                std::string error;
                if (!levelFile.empty()) {
                    EXPECT_TRUE(UseLevelPrefab(engine, levelFile, error)) << error;
                }
                if (opt.autoplay) bot = std::make_unique<AutoPlayer>(engine, opt.seed, opt.levels);
                for (double t = 0; t < seconds; t += 1.0 / 60.0) {
                    if (bot) bot->BeforeFrame();
                    engine.Tick(1.0 / 60.0);
                }
                EXPECT_EQ(InStartup(engine), false) << path.name << " never reached the game scene";
                r.sessionEndsBeforeQuit = Count(AnalyticsService::ByteBrew, "session_end");
            }
            // The scenes have ended: what they reported on the way out is in.
            r.byteBrewSessionEnds = Count(AnalyticsService::ByteBrew, "session_end");
            r.gameAnalyticsSessionEnds = Count(AnalyticsService::GameAnalytics, "session_end");
        }
        for (int id : feed) services::MaxRevenueFeed::Unsubscribe(id);
        for (const auto& e : sink_.events) {
            const std::string name = e.body.value("name", "");
            if (e.service == AnalyticsService::Firebase && name == "ad_impression" &&
                e.body["params"][0][1] == "AppLovin")
                ++r.firebase;
            if (e.service == AnalyticsService::Adjust &&
                e.body.value("source", "") == "applovin_max_sdk")
                ++r.adjust;
            if (e.service == AnalyticsService::GameAnalytics && name == "ad_impression:max")
                ++r.gameAnalytics;
        }
        return r;
    }

private:
    static void ParseArgs(std::vector<std::string> args, AppOptions& opt, std::string& levelFile) {
        args.insert(args.begin(), "ragdoll_headless");
        // Fills quickly, closes its adverts itself.
        args.insert(args.end(), {"--ads", "fill=1,delay=0.5,countdown=1"});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        AppCommandLine app;
        app.program = "ragdoll_headless";
        app.flags.push_back({"--level-file", "NAME", "", [&levelFile](std::string_view v) {
                                 levelFile = v;
                                 return std::string();
                             }});
        ASSERT_EQ(ParseAppOptions(static_cast<int>(argv.size()), argv.data(), app, opt),
                  ParseOutcome::Run);
    }

    int Count(AnalyticsService service, const std::string& name) const {
        int n = 0;
        for (const auto& e : sink_.events)
            n += e.service == service && e.body.value("name", "") == name;
        return n;
    }

    std::filesystem::path memFile_;
};

TEST_F(StartPathsTest, EveryStartReportsEachMaxImpressionAndItsSessionEnd) {
    const StartPath paths[] = {
        {"the normal start", {}},
        {"--level", {"--level", "3"}},
        {"--skip-startup", {"--skip-startup"}},
        {"--autoplay", {"--autoplay", "--levels", "1"}},
        {"--level-file", {"--level-file", "Level02"}},
    };
    for (const StartPath& path : paths) {
        // The normal start spends its first seconds in the splash and loading scenes.
        const Reported r = Run(path, 25);
        EXPECT_GT(r.maxImpressions, 0) << path.name << ": no MAX advert was shown";
        EXPECT_EQ(r.firebase, r.maxImpressions) << path.name;
        EXPECT_EQ(r.adjust, r.maxImpressions) << path.name;
        EXPECT_EQ(r.gameAnalytics, r.maxImpressions) << path.name;
        EXPECT_EQ(r.sessionEndsBeforeQuit, 0) << path.name;
        EXPECT_EQ(r.byteBrewSessionEnds, 1) << path.name;
        EXPECT_EQ(r.gameAnalyticsSessionEnds, 1) << path.name;
    }
}

}  // namespace
