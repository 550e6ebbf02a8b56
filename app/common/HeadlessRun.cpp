#include "common/HeadlessRun.h"

#include <cstdio>
#include <memory>
#include <string>

#include "common/AppOptions.h"
#include "common/AutoPlayer.h"
#include "common/FrameStats.h"
#include "common/LevelFollower.h"
#include "core/Engine.h"
#include "core/GlobalPrefs.h"
#include "startup/GameBoot.h"
#include "store/Prefs.h"

int RunHeadless(const AppOptions& opt) {
    engine::Engine engine;
    GameBoot::RegisterScenes(engine);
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
    std::printf("headless: game scene, %s, data in %s\n",
                untilDone ? ("autoplay for " + std::to_string(opt.levels) + " levels").c_str()
                          : (std::to_string(static_cast<int>(opt.seconds)) + " s of game time").c_str(),
                engine::Prefs::DefaultPath().string().c_str());
    engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
    const double frame = 1.0 / 60.0;
    for (double t = 0; t < limit; t += frame) {
        if (bot) bot->BeforeFrame();
        engine.Tick(frame);
        if (opt.stats) stats.Record(engine, 0);
        // Stop once the last level's continue has been stored (its scene reload done).
        if (bot && bot->Done() && !engine.Scenes().LoadPending()) break;
    }
    std::printf("headless: done after %ld frames, CurrentLevel=%d\n", engine::Time::FrameCount(),
                GlobalPrefs::CurrentLevel());
    if (bot) bot->PrintSummary();
    if (opt.stats) stats.Print();
    if (bot && opt.levels > 0 && !bot->Done()) {
        std::printf("headless: the bot completed %zu of %d levels\n", bot->Completed().size(), opt.levels);
        return 1;
    }
    return 0;
}
