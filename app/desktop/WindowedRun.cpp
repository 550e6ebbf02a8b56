/*
 * Runs the game in a desktop window: opens the screen, prepares a session on it, then loops until
 * the window closes or an end condition is met. Each pass polls events, hands over dropped files,
 * steps the session by the elapsed time, draws the 3D scene with the interface over it, and swaps.
 * While the session has a replay open, the replay player draws instead and the rest of the pass is
 * skipped. The screen must open before the session, which borrows its sound output, and must
 * outlive it.
 */
#include "app/desktop/WindowedRun.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/common/AppOptions.h"
#include "app/common/AutoPlayer.h"
#include "app/common/DropDemo.h"
#include "app/common/ThrowDemo.h"
#include "app/desktop/CatalogueIcons.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/LogFile.h"
#include "app/gl/Gl.h"
#include "app/gl/SceneDraws.h"
#include "app/gl/SceneRenderer.h"
#include "app/gl/Screenshot.h"
#include "app/gl/UiRenderer.h"
#include "app/replay/ReplayExportRun.h"
#include "app/replay/ReplayPlayer.h"
#include "app/sdl/AudioOut.h"
#include "app/sdl/ControllerRumble.h"
#include "app/sdl/InputBridge.h"
#include "app/sdl/Window.h"
#include "app/session/GameSession.h"
#include "app/session/ReplayScreen.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Screen.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/store/Prefs.h"
#include "game/core/GlobalPrefs.h"
#include "game/impact_fx/ImpactFeedback.h"
#include "game/sandbox/SandboxCatalogue.h"
#include "services/ads/AdServices.h"

namespace {

/// What the desktop draws with: the window, its renderers, its sound and rumble.
struct DesktopScreen {
    // Members are destroyed in reverse order, so the window, declared first, goes last, after
    // everything that draws through it.
    desktop::Window window;
    desktop::SceneRenderer renderer;
    desktop::UiRenderer ui;
    desktop::CatalogueIcons icons;  // before the window goes: they are its textures
    desktop::AudioOut audio;
    desktop::ControllerRumble rumble;
    // Drawable size in pixels, read again before each draw; event handling uses the latest values.
    int dw = 0, dh = 0;

    // Only a failed window or scene renderer makes this false; missing interface text or sound is
    // reported and the run goes on. The window comes first because the renderer's Init needs its
    // OpenGL context.
    bool Open(DesktopOptions& d, bool screenshotRun) {
        std::string error;
        // A screenshot run draws as fast as it can on its own clock: no waiting for the display.
        d.window.vsync = !screenshotRun;
        // Must be settled before window.Open, which takes the sample count. A scale of 0.75 turns
        // multisampling off; 1.0 keeps the configured count, and the margin lets a float just
        // under 1 pass as full scale.
        if (d.renderScale < 0.999f) d.window.samples = 0;
        if (!window.Open(d.window, error) || !renderer.Init(error)) {
            std::fprintf(stderr, "ragdoll_desktop: %s\n", error.c_str());
            return false;
        }
        renderer.SetLook(d.look);
        ImpactFeedback::SetOn(d.look == desktop::Look::Themed);
        renderer.SetQuality(d.quality);
        renderer.SetRenderScale(d.renderScale);
        if (!ui.Init(error))
            std::fprintf(stderr, "ragdoll_desktop: interface text is off: %s\n", error.c_str());
        // The callback keeps a pointer to this object, so a DesktopScreen must not be copied or
        // moved once opened.
        ui.SetSpriteTextures([this](std::string_view sprite) { return icons.Find(sprite); });
        Sandbox::SetTileIcons(true);
        if (!audio.Open(error)) std::printf("desktop: %s; sound is off\n", error.c_str());
        FollowSize();
        return true;
    }
    // Gives the engine the same size the renderers use, so both work in the same pixels.
    void FollowSize() {
        window.DrawableSize(dw, dh);
        engine::Screen::SetSize(dw, dh);
    }
};

// Window events the game hears of; false once the player closes the window.
bool PollEvents(DesktopScreen& s, desktop::InputBridge& bridge, engine::Input& input,
                ReplayScreen* replay, desktop::ReplayPlayer& player, bool& saveShot,
                std::vector<std::string>& dropped) {
    // Closing only clears this flag; the rest of the queue is still handled before the function
    // returns.
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_DROPFILE) {  // a file let go over the window: a creation to import
            // SDL leaves the string to the receiver, so the path is copied before it is freed. The
            // test keeps a null path from reaching the std::string constructor.
            if (e.drop.file) dropped.emplace_back(e.drop.file);
            SDL_free(e.drop.file);
            continue;
        }
        // The replay player has first refusal, then the input bridge. An event either one takes
        // goes no further, so Escape closes the window only when both leave it.
        if (replay && player.Feed(*replay, e, s.dw, s.dh)) continue;
        if (bridge.Feed(e, input)) continue;
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) running = false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) saveShot = true;
        // SDL_Event is a union, so e.window may be read only for window events.
        if (e.type != SDL_WINDOWEVENT) continue;
        // Focus lost and regained is the app going to the background and back.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            if (services::AdmobService* admob = services::AdServices::Admob())
                admob->NotifyAppState(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) s.FollowSize();
    }
    return running;
}

// F12: a PNG in the screenshots folder.
void SaveNumberedScreenshot(int dw, int dh) {
    std::string error;
    std::filesystem::path path = desktop::NextScreenshotPath(error);
    // An empty path means no file name could be found; its reason travels in the same Result as a
    // failed write, so both are logged below.
    engine::Result<void> written =
        path.empty() ? engine::Result<void>::Fail(error) : desktop::SaveScreenshot(path, dw, dh);
    if (written)
        engine::Log::Info("screenshot saved to " + path.string());
    else
        engine::Log::Error("screenshot not saved: " + written.error());
}

}  // namespace

// Returns 1 when the screen cannot open, the session's own code when preparing or loading fails (3
// for content errors), and otherwise what session.End returns.
int RunWindowed(const AppOptions& opt, DesktopOptions& d) {
    const bool screenshotRun = !d.screenshot.empty();
    int code = 0;
    desktop::LogFile logFile;
    DesktopScreen s;
    if (!s.Open(d, screenshotRun)) return 1;
    // Declared after the screen, so it is gone before the rumble device it points to.
    services::ScopedHapticsDevice haptics(&s.rumble);

    desktop::ReplayPlayer player;  // draws the session's replay mode
    SessionSetup setup;
    // A null pointer tells the session there is no working sound output.
    setup.audio = s.audio.Live() ? &s.audio : nullptr;
    setup.levelFile = d.levelFile;
    setup.screen = d.screen;
    setup.replayPlayer = true;
    GameSession session(opt, setup);
    engine::Engine& engine = session.Engine();
    std::string error;
    if (int failed = session.Prepare(error); failed != 0)
        return std::fprintf(stderr, "ragdoll_desktop: %s\n", error.c_str()), failed;
    const double limit = session.Limit();
    engine::Result<std::filesystem::path> dataDir = engine::DataDir::Resolve();
    std::printf("desktop: %dx%d on %s, audio %s, data in %s\n", s.dw, s.dh,
                s.window.RendererName().c_str(), s.audio.DriverName().c_str(),
                dataDir ? dataDir.value().string().c_str() : dataDir.error().c_str());
    if (int failed = session.LoadStart(error); failed == 3) {
        std::fprintf(stderr,
                     "ragdoll_desktop: the game cannot start: its content has the errors above\n");
        // Someone at the window sees why it closes; runs that end by themselves do not wait.
        if (d.interactive)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "The game cannot start",
                                     ("Its content has errors:\n\n" + error).c_str(),
                                     s.window.Handle());
        return 3;
    } else if (failed != 0) {
        return std::fprintf(stderr, "ragdoll_desktop: %s\n", error.c_str()), failed;
    }

    desktop::DropDemo dropDemo;
    desktop::ThrowDemo throwDemo;
    desktop::InputBridge bridge(s.window);
    desktop::FrameDraws draws;  // reused every frame
    draws.contactShadowsWanted = d.look == desktop::Look::Themed;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    // Read just before the loop, so loading time does not count in the first step.
    Uint64 last = SDL_GetPerformanceCounter();
    bool saveShot = false;
    std::vector<std::string> dropped;
    while (PollEvents(s, bridge, engine.GetInput(), session.Replay(), player, saveShot, dropped)) {
        for (const std::string& file : dropped) session.DropFile(file);
        dropped.clear();
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        double dt = 1.0 / 60.0;
        if (!screenshotRun) {
            // Ticks divided by ticks per second: 160,000 at 10,000,000 a second make 0.016 s. A
            // pause of 2.5 s is cut to 0.1 below.
            dt = static_cast<double>(frameStart - last) / static_cast<double>(frequency);
            // A stall (a dragged window, a breakpoint) must not become one giant step.
            dt = std::min(std::max(dt, 0.0), 0.1);
        }
        // Taken from the frame's start, so drawing, swapping and waiting all count in the next
        // step.
        last = frameStart;
        if (!session.Replay() && d.throwDemo) throwDemo.BeforeFrame(engine.GetInput());
        if (session.Frame(dt) && d.dropDemo) dropDemo.AfterFrame();
        if (ReplayScreen* replay = session.Replay()) {
            // The game waits untouched (no frame runs) while the replay draws in its place.
            s.window.DrawableSize(s.dw, s.dh);
            player.Draw(*replay, s.dw, s.dh, s.renderer, s.ui);
            if (replay->TakeExportRequest())
                desktop::SaveReplayVideo(*replay, player, s.window, s.renderer, s.ui, d.video);
            s.window.Swap();
            // Without vsync, Swap does not wait; 15 ms holds the replay to about 66 frames a
            // second.
            if (!s.window.VsyncOn()) SDL_Delay(15);
            continue;
        }

        const Uint64 renderStart = SDL_GetPerformanceCounter();
        const engine::AllocationScope renderAllocations;
        s.window.DrawableSize(s.dw, s.dh);
        const int dw = s.dw, dh = s.dh;
        // Done before the interface is drawn, so its sprite lookup can find the new icons in this
        // same frame.
        s.icons.MakePending(s.renderer, engine);
        const desktop::ViewSetup view = desktop::MainView();
        s.renderer.Render(dw, dh, view, desktop::MainLight(),
                          desktop::CollectDraws(engine.Scenes(), draws));
        // World-space canvases need the scene's own view and aspect to line up with it: 1280 by
        // 720 gives about 1.78. The max avoids dividing by a zero height.
        s.ui.Render(dw, dh,
                    desktop::ViewProjection(
                        view, static_cast<float>(dw) / static_cast<float>(std::max(dh, 1))));
        // One pointer on screen: the system's hides while the game draws its hand.
        if (const int want = s.ui.DrewHand() ? SDL_DISABLE : SDL_ENABLE;
            SDL_ShowCursor(SDL_QUERY) != want)
            SDL_ShowCursor(want);
        // Unsaved progress takes precedence over the notice shown in the first 15 seconds.
        if (engine::Prefs::UnsavedCount() > 0)
            s.ui.DrawNotice(dw, dh, "Progress is not being saved (see desktop.log)");
        else if (engine::Time::RealNow() < 15)
            s.ui.DrawNotice(dw, dh, engine::Prefs::Notice());  // a damaged save was replaced
        if (opt.stats) {
            // Drawing is measured to its end, not to when the driver has queued it.
            glFinish();
            session.Stats().Record(engine,
                                   static_cast<double>(SDL_GetPerformanceCounter() - renderStart) *
                                       1000.0 / static_cast<double>(frequency),
                                   renderAllocations.Count());
        }

        // The small tolerance keeps rounding from delaying the picture by a frame when the clock
        // lands just under the requested time.
        if (screenshotRun && engine::Time::RealNow() + 1e-9 >= d.at) {
            engine::Result<void> written = desktop::SaveScreenshot(d.screenshot, dw, dh);
            if (written) {
                std::printf("desktop: screenshot saved to %s\n", d.screenshot.c_str());
            } else {
                std::fprintf(stderr, "ragdoll_desktop: %s\n", written.error().c_str());
                code = 1;
            }
            break;
        }
        // Taken before Swap, because the back buffer's contents are undefined afterwards.
        if (saveShot) SaveNumberedScreenshot(dw, dh);
        saveShot = false;
        s.window.Swap();
        // A negative limit means none; zero ends the run after one drawn frame.
        if (limit >= 0 && engine::Time::RealNow() >= limit) break;
        AutoPlayer* bot = session.Bot();
        // The export needs the window and renderers, so it runs before the loop ends, and its
        // result becomes the exit code.
        if (bot && bot->Finished() && !d.exportReplay.empty())
            code = desktop::ExportReplayRun(engine.Replay(), d.exportReplay, d.replayShot, s.window,
                                            s.renderer, s.ui, d.video);
        if (bot && bot->Finished()) break;

        // Capped at the game's target rate also with vsync on: some drivers return at once.
        const int target = engine::Time::TargetFrameRate();
        if (!screenshotRun && target > 0) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                           static_cast<double>(frequency);
            // At a target of 60, a frame that took 5 ms leaves 11.67 ms, and the cast makes that
            // an 11 ms delay. Remainders of 1 ms or less are not waited for.
            double wait = 1.0 / target - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    // Each way out of the loop ends here, carrying any failed screenshot or export in the code.
    // The level is stored from zero, so a stored 4 prints as 5.
    return session.End("desktop", code, !screenshotRun, [] {
        std::printf("desktop: done after %ld frames, %s level %lld\n", engine::Time::FrameCount(),
                    engine::Prefs::UnsavedCount() == 0 ? "stored" : "NOT saved:",
                    static_cast<long long>(Kestrelan::Tools::GlobalPrefs::CurrentLevel()) + 1);
    });
}
