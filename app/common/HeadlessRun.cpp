#include "app/common/HeadlessRun.h"

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/common/AdsSetup.h"
#include "app/common/AnalyticsSetup.h"
#include "app/common/AppOptions.h"
#include "app/common/AutoPlayer.h"
#include "app/common/FrameStats.h"
#include "app/common/GameScenes.h"
#include "app/common/LevelFollower.h"
#include "app/common/ServicesSetup.h"
#include "app/common/StartContent.h"
#include "engine/core/Engine.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/GameBoot.h"
#include "engine/store/Prefs.h"

int RunHeadless(const AppOptions& opt) {
    engine::Engine engine;
    GameBoot::RegisterScenes(engine);
    auto services = StartServices(engine, opt);
    auto analytics = StartAnalytics(services->Settings());
    std::string adsError;
    auto ads = StartAds(engine, opt, true, adsError);
    if (!adsError.empty()) return std::fprintf(stderr, "headless: %s\n", adsError.c_str()), 2;
    GameScenes scenes(engine, StartSceneIndex(opt));
    using Kestrelan::Tools::GlobalPrefs;
    if (opt.level > 0) GlobalPrefs::CurrentLevel(opt.level - 1);

    LevelFollower follower;
    std::unique_ptr<AutoPlayer> bot;
    if (opt.autoplay) bot = std::make_unique<AutoPlayer>(engine, opt.seed, opt.levels);
    FrameStats stats;
    // Autoplay for a number of levels runs until they are done, with a generous cap so a level
    // the bot cannot finish does not run for ever.
    const bool untilDone = bot && opt.levels > 0 && !opt.secondsGiven;
    const double limit = untilDone ? 180.0 * opt.levels : opt.seconds;
    std::printf("headless: %s, %s, data in %s\n",
                untilDone ? ("autoplay for " + std::to_string(opt.levels) + " levels").c_str()
                          : (std::to_string(static_cast<int>(opt.seconds)) + " s of game time").c_str(),
                opt.skipStartup || opt.autoplay ? "game scene" : "splash, loading, game scene",
                engine::Prefs::DefaultPath().string().c_str());
    if (std::string errors = LoadStartScene(engine, StartSceneIndex(opt)); !errors.empty()) {
        std::fprintf(stderr, "headless: the game cannot start: its content has the errors above\n");
        return 3;
    }
    const bool online = services->RemoteConfig().Configured();
    const double frame = 1.0 / 60.0;
    for (double t = 0; t < limit; t += frame) {
        if (bot) bot->BeforeFrame();
        engine.Tick(frame);
        // Online start-up waits for real replies: its frames keep to real time, so the loading
        // time-out means what it says.
        if (online && InStartup(engine))
            std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(frame * 1e6)));
        if (opt.stats) stats.Record(engine, 0);
        if (engine::Time::FrameCount() % 60 == 0) engine::Prefs::RetryUnsaved();
        // Stop once the last level's continue has been stored (its scene reload done).
        if (bot && bot->Finished() && !engine.Scenes().LoadPending()) break;
    }
    std::printf("headless: done after %ld frames, CurrentLevel=%d\n", engine::Time::FrameCount(),
                GlobalPrefs::CurrentLevel());
    if (bot) bot->PrintSummary();
    if (opt.stats) stats.Print();
    engine::Prefs::RetryUnsaved();
    if (engine::Prefs::UnsavedCount() > 0) {
        std::printf("headless: progress NOT saved (%zu values only in memory): %s\n", engine::Prefs::UnsavedCount(),
                    engine::Prefs::UnsavedReason().c_str());
        return 4;
    }
    if (bot && opt.levels > 0 && !bot->Done()) {
        std::printf("headless: the bot completed %zu of %d levels\n", bot->Completed().size(), opt.levels);
        return 1;
    }
    return 0;
}
