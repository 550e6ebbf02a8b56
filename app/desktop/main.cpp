// Desktop game: the engine's frame loop in an SDL2 window drawn with OpenGL, the mouse as the
// primary pointer, SDL audio out, F12 and --screenshot for pictures of the game.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "audio/AudioListener.h"
#include "common/AnalyticsSetup.h"
#include "common/AppOptions.h"
#include "common/AutoPlayer.h"
#include "common/FrameStats.h"
#include "common/HeadlessRun.h"
#include "common/LevelFollower.h"
#include "common/ServicesSetup.h"
#include "core/Engine.h"
#include "core/GlobalPrefs.h"
#include "core/Log.h"
#include "desktop/AudioOut.h"
#include "desktop/InputBridge.h"
#include "desktop/SceneDraws.h"
#include "desktop/SceneRenderer.h"
#include "desktop/Screenshot.h"
#include "desktop/UiRenderer.h"
#include "desktop/Window.h"
#include "input/Input.h"
#include "platform/DataDir.h"
#include "platform/Screen.h"
#include "startup/GameBoot.h"

namespace {

struct DesktopOptions {
    desktop::WindowSettings window;
    bool headless = false;
    std::string screenshot;
    double at = 0;
    bool atGiven = false;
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
             return v.empty() ? std::string("takes a file name") : std::string();
         }},
        {"--at", "S", "when --screenshot is taken, in seconds of play (default 0)",
         [&d](std::string_view v) {
             d.atGiven = true;
             return ParseNumber(v, d.at) && d.at >= 0 ? "" : "takes a number of seconds >= 0";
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
    desktop::UiRenderer ui;
    if (!ui.Init(error))
        std::fprintf(stderr, "ragdoll_desktop: interface text is off: %s\n", error.c_str());
    desktop::AudioOut audio;
    if (!audio.Open(error)) std::printf("desktop: %s; sound is off\n", error.c_str());

    int dw = 0, dh = 0;
    window.DrawableSize(dw, dh);
    engine::Screen::SetSize(dw, dh);

    engine::Engine engine;
    GameBoot::RegisterScenes(engine);
    auto services = StartServices(engine, opt);
    auto analytics = StartAnalytics(services->Settings());
    if (opt.level > 0) Kestrelan::Tools::GlobalPrefs::CurrentLevel(opt.level - 1);
    // With the bot the follower does not continue by itself: the bot does, as a player would.
    LevelFollower follower(!opt.autoplay);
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
    LoadStartScene(engine, opt);

    desktop::InputBridge bridge(window);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    bool saveShot = false;
    while (running) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        engine::Input& input = engine.GetInput();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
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
        if (bot) bot->BeforeFrame();
        engine.Tick(dt);
        follower.AfterFrame();
            audio.Update(engine::AudioListener::Volume());

        const Uint64 renderStart = SDL_GetPerformanceCounter();
        window.DrawableSize(dw, dh);
        const desktop::ViewSetup view = desktop::MainView();
        renderer.Render(dw, dh, view, desktop::MainLight(), desktop::CollectDraws(engine.Scenes()));
        ui.Render(dw, dh,
                  desktop::ViewProjection(
                      view, static_cast<float>(dw) / static_cast<float>(std::max(dh, 1))));
        if (opt.stats) {
            // Drawing is measured to its end, not to when the driver has queued it.
            glFinish();
            stats.Record(engine, static_cast<double>(SDL_GetPerformanceCounter() - renderStart) *
                                     1000.0 / static_cast<double>(frequency));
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
        if (bot && bot->Done()) break;

        // Capped at the game's target rate also with vsync on: some drivers return at once.
        const int target = engine::Time::TargetFrameRate();
        if (!screenshotRun && target > 0) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                           static_cast<double>(frequency);
            double wait = 1.0 / target - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    std::printf("desktop: done after %ld frames, stored level %d\n", engine::Time::FrameCount(),
                Kestrelan::Tools::GlobalPrefs::CurrentLevel() + 1);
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
    int code = RunWindowed(opt, d);
    SDL_Quit();
    return code;
}
