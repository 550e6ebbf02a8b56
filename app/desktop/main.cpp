// Desktop game: the engine's frame loop in an SDL2 window drawn with OpenGL, the mouse as the
// primary pointer, SDL audio out, F12 and --screenshot for pictures of the game.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioListener.h"
#include "app/common/AnalyticsSetup.h"
#include "app/common/AppOptions.h"
#include "app/common/AdsSetup.h"
#include "app/common/AutoPlayer.h"
#include "app/common/FrameStats.h"
#include "app/common/GameScenes.h"
#include "app/common/SoundDump.h"
#include "app/common/HeadlessRun.h"
#include "app/common/LevelOverride.h"
#include "app/common/LevelFollower.h"
#include "app/common/ServicesSetup.h"
#include "app/common/StartContent.h"
#include "engine/core/AllocationCounter.h"
#include "app/common/bot/ScreenTour.h"
#include "engine/core/Engine.h"
#include "game/core/GlobalPrefs.h"
#include "engine/core/Log.h"
#include "app/desktop/AudioOut.h"
#include "app/desktop/ControllerRumble.h"
#include "app/desktop/DropDemo.h"
#include "app/desktop/InputBridge.h"
#include "app/desktop/ReplayExportRun.h"
#include "app/desktop/SceneDraws.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/Window.h"
#include "engine/input/Input.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Screen.h"
#include "engine/replay/ReplayRecorder.h"
#include "game/startup/GameBoot.h"
#include "engine/store/Prefs.h"

namespace {

struct DesktopOptions {
    desktop::WindowSettings window;
    bool headless = false;
    std::string screenshot;
    double at = 0;
    bool atGiven = false;
    bool dropDemo = false;
    /// Nobody asked the run to end by itself: a person is at the window.
    bool interactive = false;
    std::string levelFile;
    std::string screen;
    std::string exportReplay, replayShot;
    desktop::Look look = desktop::Look::Themed;
};

std::vector<AppFlag> DesktopFlags(DesktopOptions& d) {
    auto size = [](int& out) {
        return [&out](std::string_view v) -> std::string {
            return ParseNumber(v, out) && out >= 64 && out <= 16384
                       ? ""
                       : "takes a size in pixels from 64 to 16384";
        };
    };
    return {
        {"--width", "W", "window width in pixels (default 540)", size(d.window.width)},
        {"--height", "H", "window height in pixels (default 960)", size(d.window.height)},
        {"--fullscreen", "", "fill the screen",
         [&d](std::string_view) {
             d.window.fullscreen = true;
             return std::string();
         }},
        {"--screenshot", "FILE", "save a PNG of the window to FILE at --at seconds, then exit 0",
         [&d](std::string_view v) {
             d.screenshot = v;
             return OutputFileProblem(v);
         }},
        {"--screen", "NAME", "go straight to one screen (development): hud, settings, complete, boss, tutorial, rate, shop, skins",
         [&d](std::string_view v) {
             d.screen = v;
             return ScreenTour::Known(v) ? std::string() : std::string("takes a screen name (see --help)");
         }},
        {"--at", "S", "when --screenshot is taken, in seconds of play (default 0)",
         [&d](std::string_view v) {
             d.atGiven = true;
             return ParseNumber(v, d.at) && std::isfinite(d.at) && d.at >= 0 && d.at <= kMaxRunSeconds
                        ? ""
                        : "takes a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxRunSeconds));
         }},
        {"--drop-demo", "", "drop a ragdoll onto each level's spiked hit object a second in",
         [&d](std::string_view) {
             d.dropDemo = true;
             return std::string();
         }},
        {"--export-replay", "FILE", "after --autoplay's levels, save the replay of the last seconds as an MP4 video",
         [&d](std::string_view v) {
             d.exportReplay = v;
             return OutputFileProblem(v);
         }},
        {"--replay-screenshot", "FILE", "with --export-replay, also a PNG of replay mode from the free camera",
         [&d](std::string_view v) {
             d.replayShot = v;
             return OutputFileProblem(v);
         }},
        {"--look", "NAME", "how the 3D scene is drawn: themed (default: each level's sky, light and ground) or basic",
         [&d](std::string_view v) {
             if (v == "themed") d.look = desktop::Look::Themed;
             else if (v == "basic") d.look = desktop::Look::Basic;
             else return std::string("takes themed or basic");
             return std::string();
         }},
        {"--level-file", "NAME", "play only the level prefab NAME (e.g. Bench20, Bench50)",
         [&d](std::string_view v) {
             d.levelFile = v;
             return v.empty() ? std::string("takes a level prefab name") : std::string();
         }},
    };
}

// The log also goes to a file in the data directory, fresh each launch, for bug reports.
class LogFile {
public:
    LogFile() {
        engine::DataDirResult dir = engine::DataDir::Ensure();
        if (!dir) return;
        file_.open(dir.path / "desktop.log", std::ios::trunc);
        if (!file_) return;
        id_ = engine::Log::AddCapture([this](engine::LogLevel level, std::string_view line) {
            const char* tag = level == engine::LogLevel::Error     ? "error: "
                              : level == engine::LogLevel::Warning ? "warning: "
                                                                   : "";
            file_ << tag << line << '\n';
            file_.flush();
        });
    }
    ~LogFile() {
        if (id_ >= 0) engine::Log::RemoveCapture(id_);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    std::ofstream file_;
    int id_ = -1;
};

// The game in its window until it is closed, --seconds run out or --screenshot is taken.
int RunWindowed(const AppOptions& opt, DesktopOptions& d) {
    const bool screenshotRun = !d.screenshot.empty();
    int code = 0;
    LogFile logFile;
    desktop::Window window;
    std::string error;
    // A screenshot run draws as fast as it can on its own clock: no waiting for the display.
    d.window.vsync = !screenshotRun;
    if (!window.Open(d.window, error)) {
        std::fprintf(stderr, "ragdoll_desktop: %s\n", error.c_str());
        return 1;
    }
    desktop::SceneRenderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "ragdoll_desktop: %s\n", error.c_str());
        return 1;
    }
    renderer.SetLook(d.look);
    desktop::UiRenderer ui;
    if (!ui.Init(error))
        std::fprintf(stderr, "ragdoll_desktop: interface text is off: %s\n", error.c_str());
    desktop::AudioOut audio;
    if (!audio.Open(error)) std::printf("desktop: %s; sound is off\n", error.c_str());
    desktop::ControllerRumble rumble;
    services::ScopedHapticsDevice haptics(&rumble);

    int dw = 0, dh = 0;
    window.DrawableSize(dw, dh);
    engine::Screen::SetSize(dw, dh);

    engine::Engine engine;
    if (audio.Live()) engine.Audio().SetDevice(&audio);
    GameBoot::RegisterScenes(engine);
    auto services = StartServices(engine, opt);
    auto analytics = StartAnalytics(services->Settings());
    std::string adsError;
    auto ads = StartAds(engine, opt, false, adsError);
    if (!adsError.empty()) return std::fprintf(stderr, "ragdoll_desktop: %s\n", adsError.c_str()), 2;
    if (opt.level > 0) Kestrelan::Tools::GlobalPrefs::CurrentLevel(opt.level - 1);
    LevelFollower follower;
    std::unique_ptr<AutoPlayer> bot;
    if (opt.autoplay) bot = std::make_unique<AutoPlayer>(engine, opt.seed, opt.levels);
    FrameStats stats;
    // Autoplay for a number of levels runs until they are done (within a generous cap).
    const bool untilDone = bot && opt.levels > 0 && !opt.secondsGiven;
    const double limit = untilDone ? 180.0 * opt.levels : opt.seconds;
    engine::DataDirResult dataDir = engine::DataDir::Resolve();
    std::printf("desktop: %dx%d on %s, audio %s, data in %s\n", dw, dh,
                window.RendererName().c_str(), audio.DriverName().c_str(),
                dataDir ? dataDir.path.string().c_str() : dataDir.error.c_str());
    std::unique_ptr<ScreenTour> tour;
    if (!d.screen.empty()) (tour = std::make_unique<ScreenTour>(d.screen))->BeforeLoad();
    // A level played on its own, or one screen shown, goes straight to the game scene.
    const int startScene = d.levelFile.empty() && d.screen.empty() ? StartSceneIndex(opt) : GameBoot::kGameScene;
    GameScenes scenes(engine, startScene);
    if (std::string errors = LoadStartScene(engine, startScene, d.levelFile); !errors.empty()) {
        std::fprintf(stderr, "ragdoll_desktop: the game cannot start: its content has the errors above\n");
        // Someone at the window sees why it closes; runs that end by themselves do not wait.
        if (d.interactive)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "The game cannot start",
                                     ("Its content has errors:\n\n" + errors).c_str(), window.Handle());
        return 3;
    }
    if (!d.levelFile.empty() && !UseLevelPrefab(engine, d.levelFile, error)) {
        std::fprintf(stderr, "ragdoll_desktop: %s\n", error.c_str());
        return 2;
    }

    desktop::DropDemo dropDemo;
    desktop::InputBridge bridge(window);
    desktop::FrameDraws draws;  // reused every frame
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    bool saveShot = false;
    std::unique_ptr<desktop::ReplayPlayer> replay;  // replay mode, while it is up
    while (running) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        engine::Input& input = engine.GetInput();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (replay && replay->Feed(e, dw, dh)) continue;
            if (bridge.Feed(e, input)) continue;
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
                    if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) saveShot = true;
                    break;
                case SDL_WINDOWEVENT:
                    // Focus lost and regained is the app going to the background and back.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                        e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        if (services::AdmobService* admob = services::AdServices::Admob())
                            admob->NotifyAppState(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        window.DrawableSize(dw, dh);
                        engine::Screen::SetSize(dw, dh);
                    }
                    break;
                default:
                    break;
            }
        }
        if (!running) break;

        double dt = 1.0 / 60.0;
        if (!screenshotRun) {
            dt = static_cast<double>(frameStart - last) / static_cast<double>(frequency);
            // A stall (a dragged window, a breakpoint) must not become one giant step.
            dt = std::min(std::max(dt, 0.0), 0.1);
        }
        last = frameStart;
        if (!replay && engine.Replay().TakePlaybackRequest())
            replay = std::make_unique<desktop::ReplayPlayer>(engine.Replay(), audio.Live() ? &audio : nullptr);
        if (replay) {
            // The game waits untouched (no frame runs) while the replay draws in its place.
            window.DrawableSize(dw, dh);
            replay->Frame(dt, dw, dh, renderer, ui);
            if (replay->TakeExportRequest()) desktop::SaveReplayVideo(*replay, window, renderer, ui);
            if (replay->Finished()) replay.reset();
            window.Swap();
            if (!window.VsyncOn()) SDL_Delay(15);
            continue;
        }
        if (bot) bot->BeforeFrame();
        if (tour) tour->BeforeFrame(input);
        engine.Tick(dt);
        if (d.dropDemo) dropDemo.AfterFrame();

        const Uint64 renderStart = SDL_GetPerformanceCounter();
        const engine::AllocationScope renderAllocations;
        window.DrawableSize(dw, dh);
        const desktop::ViewSetup view = desktop::MainView();
        renderer.Render(dw, dh, view, desktop::MainLight(), desktop::CollectDraws(engine.Scenes(), draws));
        ui.Render(dw, dh,
                  desktop::ViewProjection(
                      view, static_cast<float>(dw) / static_cast<float>(std::max(dh, 1))));
        // One pointer on screen: the system's hides while the game draws its hand.
        if (const int want = ui.DrewHand() ? SDL_DISABLE : SDL_ENABLE; SDL_ShowCursor(SDL_QUERY) != want)
            SDL_ShowCursor(want);
        if (engine::Time::FrameCount() % 120 == 0) engine::Prefs::RetryUnsaved();
        if (engine::Prefs::UnsavedCount() > 0)
            ui.DrawNotice(dw, dh, "Progress is not being saved (see desktop.log)");
        else if (engine::Time::RealNow() < 15)
            ui.DrawNotice(dw, dh, engine::Prefs::Notice());  // a damaged save was replaced
        if (opt.stats) {
            // Drawing is measured to its end, not to when the driver has queued it.
            glFinish();
            stats.Record(engine, static_cast<double>(SDL_GetPerformanceCounter() - renderStart) *
                                     1000.0 / static_cast<double>(frequency),
                         renderAllocations.Count());
        }

        if (screenshotRun && engine::Time::RealNow() + 1e-9 >= d.at) {
            desktop::WriteResult written = desktop::SaveScreenshot(d.screenshot, dw, dh);
            if (written) {
                std::printf("desktop: screenshot saved to %s\n", d.screenshot.c_str());
            } else {
                std::fprintf(stderr, "ragdoll_desktop: %s\n", written.error.c_str());
                code = 1;
            }
            break;
        }
        if (saveShot) {
            saveShot = false;
            std::filesystem::path path = desktop::NextScreenshotPath(error);
            desktop::WriteResult written =
                path.empty() ? desktop::WriteResult{error} : desktop::SaveScreenshot(path, dw, dh);
            if (written)
                engine::Log::Info("screenshot saved to " + path.string());
            else
                engine::Log::Error("screenshot not saved: " + written.error);
        }
        window.Swap();
        if (limit >= 0 && engine::Time::RealNow() >= limit) break;
        if (bot && bot->Finished() && !d.exportReplay.empty())
            code = desktop::ExportReplayRun(engine.Replay(), d.exportReplay, d.replayShot, window, renderer, ui);
        if (bot && bot->Finished()) break;

        // Capped at the game's target rate also with vsync on: some drivers return at once.
        const int target = engine::Time::TargetFrameRate();
        if (!screenshotRun && target > 0) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                           static_cast<double>(frequency);
            double wait = 1.0 / target - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    engine::Prefs::RetryUnsaved();
    const bool saved = engine::Prefs::UnsavedCount() == 0;
    std::printf("desktop: done after %ld frames, %s level %lld\n", engine::Time::FrameCount(),
                saved ? "stored" : "NOT saved:", static_cast<long long>(Kestrelan::Tools::GlobalPrefs::CurrentLevel()) + 1);
    if (!saved) {
        std::printf("desktop: progress NOT saved: %s\n", engine::Prefs::UnsavedReason().c_str());
        if (code == 0) code = 4;
    }
    if (bot) bot->PrintSummary();
    if (opt.stats) stats.Print();
    if (code == 0 && bot && opt.levels > 0 && !bot->Done() && !screenshotRun) {
        std::printf("desktop: the bot completed %zu of %d levels\n", bot->Completed().size(),
                    opt.levels);
        code = 1;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions opt;
    opt.seconds = -1;
    DesktopOptions d;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--headless") d.headless = true;
    AppCommandLine app;
    app.program = "ragdoll_desktop";
    app.secondsHelp = "run S seconds of game time, then exit 0 (default: until the window closes)";
    app.flags = DesktopFlags(d);
    switch (ParseAppOptions(argc, argv, app, opt)) {
        case ParseOutcome::Help:
            return 0;
        case ParseOutcome::Error:
            return 2;
        case ParseOutcome::Run:
            break;
    }
    if (d.atGiven && d.screenshot.empty()) {
        std::fprintf(stderr, "--at says when to take --screenshot; give --screenshot FILE too\n");
        return 2;
    }
    ApplyAppOptions(opt);
    if (!opt.dumpSounds.empty()) return DumpSounds(opt.dumpSounds);
    if (d.headless) {
        if (!d.screenshot.empty()) {
            std::fprintf(stderr, "--screenshot needs the window; leave out --headless\n");
            return 2;
        }
        if (opt.seconds < 0) opt.seconds = 30;
        return RunHeadless(opt);
    }
    // Lets a click that focuses the window also reach the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr,
                     "ragdoll_desktop: no display (%s); run it on a desktop, under xvfb-run, or "
                     "with --headless\n",
                     SDL_GetError());
        return 1;
    }
    // Without a display SDL falls back to drawing off screen: fine for a screenshot or a timed
    // run, but a game nobody can see or close must not start.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool ends = !d.screenshot.empty() || opt.seconds >= 0 || (opt.autoplay && opt.levels > 0);
    if ((driver == "offscreen" || driver == "dummy") && !ends) {
        std::fprintf(
            stderr,
            "ragdoll_desktop: no display (SDL's %s video driver); run it on a desktop, under "
            "xvfb-run, with --headless, or give --seconds or --screenshot\n",
            std::string(driver).c_str());
        SDL_Quit();
        return 1;
    }
    d.interactive = !ends;
    int code = RunWindowed(opt, d);
    SDL_Quit();
    return code;
}
