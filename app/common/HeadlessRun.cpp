#include "app/common/HeadlessRun.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/common/AppOptions.h"
#include "app/common/ServicesSetup.h"
#include "app/session/GameSession.h"
#include "engine/core/Engine.h"
#include "engine/store/Prefs.h"
#include "game/core/GlobalPrefs.h"

int RunHeadless(const AppOptions& opt) {
    SessionSetup setup;
    setup.headless = true;
    GameSession session(opt, setup);
    std::string error;
    if (int code = session.Prepare(error); code != 0)
        return std::fprintf(stderr, "headless: %s\n", error.c_str()), code;
    const bool untilDone = opt.autoplay && opt.levels > 0 && !opt.secondsGiven;
    std::printf("headless: %s, %s, data in %s\n",
                untilDone
                    ? ("autoplay for " + std::to_string(opt.levels) + " levels").c_str()
                    : (std::to_string(static_cast<int>(opt.seconds)) + " s of game time").c_str(),
                opt.skipStartup || opt.autoplay ? "game scene" : "splash, loading, game scene",
                engine::Prefs::DefaultPath().string().c_str());
    if (const int failed = session.LoadStart(error); failed == 3) {
        std::fprintf(stderr, "headless: the game cannot start: its content has the errors above\n");
        return 3;
    } else if (failed != 0) {
        // Not the content: a level file that cannot be played, a creation refused.
        std::fprintf(stderr, "headless: %s\n", error.c_str());
        return failed;
    }
    engine::Engine& engine = session.Engine();
    const bool online = session.Online();
    const double limit = session.Limit();
    const double frame = 1.0 / 60.0;
    for (double t = 0; t < limit; t += frame) {
        session.Frame(frame);
        // Online start-up waits for real replies: its frames keep to real time, so the loading
        // time-out means what it says.
        if (online && InStartup(engine))
            std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(frame * 1e6)));
        if (opt.stats) session.Stats().Record(engine, 0);
        // Stop once the last level's continue has been stored (its scene reload done).
        if (session.BotFinished()) break;
    }
    return session.End("headless", 0, true, [] {
        std::printf("headless: done after %ld frames, CurrentLevel=%d\n",
                    engine::Time::FrameCount(), Kestrelan::Tools::GlobalPrefs::CurrentLevel());
    });
}
