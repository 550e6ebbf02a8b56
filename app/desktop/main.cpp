// Desktop game: the engine's frame loop in an SDL2 window drawn with OpenGL, the mouse as the
// primary pointer, SDL audio out, F12 and --screenshot for pictures of the game.
#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "app/common/AppOptions.h"
#include "app/common/HeadlessRun.h"
#include "app/common/SoundDump.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/WindowedRun.h"
#include "game/core/GameIdentity.h"

int main(int argc, char** argv) {
    UseGameIdentity();
    AppOptions opt;
    opt.seconds = -1;
    DesktopOptions d;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--headless") d.headless = true;
    AppCommandLine app;
    app.program = "ragdoll_desktop";
    app.summary = "the ragdoll game in a window (SDL2, OpenGL); with --headless, without one";
    app.secondsHelp = "run S seconds of game time, then exit 0 (default: until the window closes)";
    app.flags = DesktopFlags(d);
    if (auto code = engine::ExitCode(ParseAppOptions(argc, argv, app, opt))) return *code;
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
