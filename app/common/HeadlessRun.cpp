#include "common/HeadlessRun.h"

#include <cstdio>

#include "common/AppOptions.h"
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
    std::printf("headless: game scene, %.0f s of game time, data in %s\n", opt.seconds,
                engine::Prefs::DefaultPath().string().c_str());
    engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
    const double frame = 1.0 / 60.0;
    for (double t = 0; t < opt.seconds; t += frame) {
        engine.Tick(frame);
        follower.AfterFrame();
    }
    std::printf("headless: done after %ld frames\n", engine::Time::FrameCount());
    return 0;
}
