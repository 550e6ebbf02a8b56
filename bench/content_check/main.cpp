// Cost of the content check every app runs before its first frame, on the shipped assets, and
// where that time comes from: each repetition starts a fresh engine (nothing loaded), as an app
// does. Printed as medians over the repetitions, in milliseconds:
//   check            the whole check (three scenes, everything they refer to, the catalogues)
//   splash then      the splash scene built after the check (the first frame waits for both)
//   game cold        the game scene built on a fresh engine, without a check (what a start that
//                    skips the splash paid before, and what the normal start paid at ~6 s)
//   game after       the game scene built after the check (what it pays now)
//   build [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameIdentity.h"
#include "game/startup/ContentCheck.h"
#include "game/startup/GameBoot.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One fresh engine with the game's build list; `body` times what it wants on it.
void WithFreshEngine(const std::function<void(engine::Engine&)>& body) {
    engine::Engine engine;
    GameBoot::RegisterScenes(engine);
    body(engine);
}

}  // namespace

int main(int argc, char** argv) {
    UseGameIdentity();
    int runs = 9;
    const engine::CommandLine line{
        "content_check",
        "the cost of checking the shipped content before the first frame",
        {engine::NumberFlag("--runs", "N", "measured runs (default 9)", runs, 1, 10000,
                            "a number of runs")}};
    if (auto code = engine::ExitCode(engine::ParseCommandLine(argc, argv, line))) return *code;
    engine::Log::SetConsole(false);
    std::vector<double> check, splash, gameCold, gameAfter;
    size_t assets = 0;
    for (int r = 0; r < runs; ++r) {
        WithFreshEngine([&](engine::Engine& engine) {
            auto t = Clock::now();
            const GameBoot::ContentReport report = GameBoot::CheckContent(engine);
            check.push_back(Ms(t));
            if (!report.Ok()) {
                std::fprintf(stderr, "content_check: the shipped assets fail the check:\n%s",
                             report.Text().c_str());
                std::exit(1);
            }
            assets = report.assets;
            t = Clock::now();
            engine.Scenes().LoadSceneNow(GameBoot::kSplashScene);
            splash.push_back(Ms(t));
            t = Clock::now();
            engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
            gameAfter.push_back(Ms(t));
        });
        WithFreshEngine([&](engine::Engine& engine) {
            const auto t = Clock::now();
            engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
            gameCold.push_back(Ms(t));
        });
    }
    std::printf(
        "content check of 3 scenes and %zu prefabs and data assets, median of %d fresh starts:\n",
        assets, runs);
    std::printf("  check %.1f ms, splash then %.1f ms\n", Median(check), Median(splash));
    std::printf("  game scene cold %.1f ms, game scene after the check %.1f ms\n", Median(gameCold),
                Median(gameAfter));
    std::printf(
        "  first frame of a normal start waits %.1f ms longer; the game scene's load (at ~6 s, or "
        "first with "
        "--skip-startup) is %.1f ms shorter\n",
        Median(check), Median(gameCold) - Median(gameAfter));
    return 0;
}
