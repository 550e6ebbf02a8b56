// Browser game: the game session's frames as the page's animation-frame callback, drawn with the
// desktop renderers on WebGL2, played with the fingers (or a mouse), saving to IndexedDB.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/EnginePhysicsSettings.h"
#include "engine/platform/Screen.h"
#include "game/core/EventManager.h"
#include "game/core/GameIdentity.h"
#include "game/sandbox/SandboxLink.h"
#include "services/haptics/Haptics.h"
#include "web/SyncedVfs.h"
#include "web/Vibration.h"
#include "web/WebGame.h"

namespace {

// The page address's fragment ("#c=..."), no longer than a creation link may be and one letter
// more (so that a longer one is refused as too long, not cut into a damaged one).
std::string PageFragment() {
    const int n = EM_ASM_INT({ return Math.min((location.hash || '').length, $0); },
                             static_cast<int>(Sandbox::kMaxLinkChars + 4));
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) * 3 + 1, '\0');
    EM_ASM({ stringToUTF8((location.hash || '').substring(0, $1), $0, $2); }, s.data(), n,
           static_cast<int>(s.size()));
    s.resize(std::strlen(s.c_str()));
    return s;
}

// A creation's link: the page's own address with the creation in its fragment, offered through
// the Web Share sheet, else copied, else put in the address bar to copy from there.
std::string ShareLink(const std::string& fragment, const std::string& title) {
    const int how = EM_ASM_INT(
        {
            var url = location.origin + location.pathname + location.search + '#' +
                      UTF8ToString($0);
            Module.ragdollSharedLink = url;
            if (navigator.share) {
                navigator.share({title : UTF8ToString($1), url : url}).catch(function() {});
                return 1;
            }
            if (navigator.clipboard && navigator.clipboard.writeText) {
                navigator.clipboard.writeText(url).catch(function() {});
                return 2;
            }
            history.replaceState(null, '', url);
            return 0;
        },
        fragment.c_str(), title.c_str());
    return how == 1 ? "Sharing the link to " + title
           : how == 2 ? "The link to " + title + " is copied"
                      : "The link to " + title + " is in the address bar";
}

}  // namespace

int main(int argc, char** argv) {
    UseGameIdentity();
    web::WebGame& g = *(web::game = new web::WebGame());
    AppCommandLine app;
    app.program = "ragdoll_web";
    app.summary = "the ragdoll game in the browser (flags come from the page address)";
    app.secondsHelp = "ignored in the browser: the game runs while the page is open";
    app.flags = {
        {"--level-file", "NAME", "play only the level prefab NAME (e.g. Bench20, Bench50)",
         [&g](std::string_view v) {
             g.levelFile = v;
             return v.empty() ? std::string("takes a level prefab name") : std::string();
         }},
        {"--look", "NAME", "how the 3D scene is drawn: themed (default) or basic",
         [&g](std::string_view v) {
             if (v == "themed")
                 g.look = desktop::Look::Themed;
             else if (v == "basic")
                 g.look = desktop::Look::Basic;
             else
                 return std::string("takes themed or basic");
             return std::string();
         }},
        {"--render-scale", "S",
         "draw the 3D scene at S (0.25 to 1) of the canvas's resolution; without it the scale "
         "follows the device pixel ratio and the frame time",
         [&g](std::string_view v) {
             float s = 0;
             if (!ParseNumber(v, s) || !(s >= 0.25f && s <= 1.f))
                 return std::string("takes a scale from 0.25 to 1");
             g.renderScale = s;
             return std::string();
         }},
    };
    // The flags come from the page's address: say so on the page, not only in the console.
    if (ParseAppOptions(argc, argv, app, g.opt) != ParseOutcome::Run)
        return web::Fail(2, "the page address has a setting it does not take (see the console)",
                         true);
    web::InstallPagePlatform();
    static web::Vibration vibration;  // the page's whole life
    services::Haptics::SetDevice(&vibration);
    // The page mounts IndexedDB here before the game starts (web/shell/pre.js).
    if (g.opt.dataDir.empty()) g.opt.dataDir = "/data";
    if (!web::InstallSyncedVfs())
        std::printf("web: the IndexedDB sync is off: no SQLite file layer\n");
    ApplyAppOptions(g.opt);
    std::string error;
    if (!web::OpenCanvas(g, error)) return web::Fail(1, error);

    SessionSetup setup;
    setup.audio = g.audio.Live() ? &g.audio : nullptr;
    setup.pumpAnalytics = true;  // no threads in a page: the outbox sends from the frame
    setup.levelFile = g.levelFile;
    setup.replayPlayer = true;  // drawn by the page's frame (web/WebGame.cpp)
    g.session = std::make_unique<GameSession>(g.opt, setup);
    web::FollowCanvasSize();
    if (int code = g.session->Prepare(error); code != 0) return web::Fail(code, error);
#ifdef __EMSCRIPTEN_PTHREADS__
    // The threaded build (a page with shared memory): physics on the cores less the page's own,
    // at most 4, before the first level makes its world.
    g.session->Engine().PhysicsSettings().world.threads = EM_ASM_INT({
        return Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 1) - 1));
    });
#endif
    EventManager::OnLevelComplete.Subscribe(&g, &web::WebGame::OnLevelComplete);
    EventManager::OnLevelLoaded.Subscribe(&g, &web::WebGame::OnLevelLoaded);
    EventManager::OnRagdollDie.Subscribe(&g, &web::WebGame::OnRagdollDie);
    if (int code = g.session->LoadStart(error); code == 3) {
        std::printf("ragdoll_web: the game cannot start: its content has the errors above\n");
        return web::Fail(code, error, true);
    } else if (code != 0) {
        return web::Fail(code, error);
    }
    Sandbox::SetLinkSharer(ShareLink);
    // Opened from a creation's link: into the sandbox with it, and out of the address, so that
    // reloading the page does not bring it in again.
    if (const std::string fragment = PageFragment();
        !fragment.empty() && !g.session->OpenLink(fragment).empty())
        EM_ASM({ history.replaceState(null, '', location.pathname + location.search); });
    g.bridge = std::make_unique<desktop::InputBridge>(g.window);
    g.last = SDL_GetPerformanceCounter();
    std::printf("web: %dx%d on %s, audio %s\n", engine::Screen::Width(), engine::Screen::Height(),
                g.window.RendererName().c_str(), g.audio.DriverName().c_str());
    web::FollowPageLifecycle();
    emscripten_set_main_loop(web::Frame, 0, 0);
    return 0;
}
