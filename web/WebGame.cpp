#include "web/WebGame.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/common/BotAim.h"
#include "app/session/ReplayScreen.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Url.h"
#include "engine/render/Camera.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/store/Prefs.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/impact_fx/ImpactFeedback.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/startup/RemoteConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdmobAdNetwork.h"
#include "game/ads/AdsManager.h"
#include "game/audio_fx/HapticImpact.h"
#include "services/ads/AdServices.h"
#include "services/platform/MemoryTable.h"
#include "services/platform/Reachability.h"
#include "web/SyncedVfs.h"

namespace web {

WebGame* game = nullptr;

int Fail(int code, const std::string& why, bool logged) {
    if (!logged) std::printf("ragdoll_web: %s\n", why.c_str());
    EM_ASM(
        {
            if (Module.onFailure) Module.onFailure(UTF8ToString($0));
        },
        why.c_str());
    return code;
}

void InstallPagePlatform() {
    // The browser has no route table: it says itself whether it is online.
    services::Reachability::SetPlatformCheck(
        [] { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; });
    // Nor a sysinfo: the memory is what the browser tells (navigator.deviceMemory, gigabytes,
    // rounded and capped at 8 by Chromium). A browser that does not tell (Safari, Firefox) is
    // taken for a 4 GB phone, the common case among phones that run WebGL2, rather than for one
    // too small for adverts.
    services::MemoryTable::SetPlatformInstalled([]() -> int64_t {
        return EM_ASM_INT({ return Math.round((navigator.deviceMemory || 4) * 1024); });
    });
    // Web and store addresses open in a new tab; nothing but http(s) is ever opened.
    engine::Url::SetOpener([](std::string_view url) {
        const std::string u(url);
        if (!u.starts_with("https://") && !u.starts_with("http://")) return false;
        return EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') ? 1 : 0; },
                          u.c_str()) != 0;
    });
}

bool OpenCanvas(WebGame& g, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("SDL does not start: ") + SDL_GetError();
        return false;
    }
    double cssW = 390, cssH = 844;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    desktop::WindowSettings settings;
    settings.width = std::max(64, static_cast<int>(cssW));
    settings.height = std::max(64, static_cast<int>(cssH));
    if (!g.window.Open(settings, error) || !g.renderer.Init(error)) return false;
    if (!g.ui.Init(error)) std::printf("ragdoll_web: interface text is off: %s\n", error.c_str());
    g.renderer.SetLook(g.look);
    ImpactFeedback::SetOn(g.look == desktop::Look::Themed);
    g.draws.contactShadowsWanted = g.look == desktop::Look::Themed;
    if (g.renderScale > 0) {
        g.renderer.SetRenderScale(g.renderScale);
    } else {
        g.scaleChooser = std::make_unique<engine::RenderScaleChooser>(
            static_cast<float>(emscripten_get_device_pixel_ratio()));
        g.renderer.SetRenderScale(g.scaleChooser->Scale());
    }
    if (!g.audio.Open(error)) std::printf("web: %s; sound is off\n", error.c_str());
    error.clear();
    return true;
}

namespace {

// Hidden (another tab, the home screen, a locked phone): progress goes to IndexedDB now, as the
// page may never come back; the game and its sound stop until it is shown again, and the ad
// services hear of it as the app going to the background and back.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    WebGame& g = *game;
    const bool hidden = e->hidden != 0;
    if (hidden == g.hidden) return EM_TRUE;
    g.hidden = hidden;
    if (hidden) {
        engine::Prefs::RetryUnsaved();
        SaveNow();
        emscripten_pause_main_loop();
        EM_ASM({
            if (Module.SDL2 && Module.SDL2.audioContext) Module.SDL2.audioContext.suspend();
        });
    } else {
        EM_ASM({
            if (Module.SDL2 && Module.SDL2.audioContext) Module.SDL2.audioContext.resume();
        });
        g.last = SDL_GetPerformanceCounter();  // the time away is no game time
        emscripten_resume_main_loop();
    }
    ++g.visibilityChanges;
    if (services::AdmobService* admob = services::AdServices::Admob())
        admob->NotifyAppState(!hidden);
    return EM_TRUE;
}

}  // namespace

void SaveNow() {
    EM_ASM({
        if (Module.ragdollSync) Module.ragdollSync();
    });
}

void FollowPageLifecycle() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
}

void FollowCanvasSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    int ww = 0, wh = 0;
    game->window.WindowSize(ww, wh);
    const int w = std::max(1, static_cast<int>(std::lround(cssW)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH)));
    if (w != ww || h != wh) SDL_SetWindowSize(game->window.Handle(), w, h);
    int dw = 0, dh = 0;
    game->window.DrawableSize(dw, dh);
    if (dw != engine::Screen::Width() || dh != engine::Screen::Height())
        engine::Screen::SetSize(dw, dh);
}

void Frame() {
    WebGame& g = *game;
    engine::Engine& engine = g.session->Engine();
    engine::Input& input = engine.GetInput();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Replay mode takes the pointer; the game waits.
        if (ReplayScreen* replay = g.session->Replay()) {
            // While its video is made only fingers lifting get through: none stays down.
            const bool lift = e.type == SDL_FINGERUP || e.type == SDL_MOUSEBUTTONUP;
            if (!g.replayVideo.Busy() || lift)
                g.replayPlayer.Feed(*replay, e, engine::Screen::Width(), engine::Screen::Height());
            continue;
        }
        g.bridge->Feed(e, input);
    }
    FollowCanvasSize();

    const Uint64 now = SDL_GetPerformanceCounter();
    double dt =
        static_cast<double>(now - g.last) / static_cast<double>(SDL_GetPerformanceFrequency());
    // A hidden tab stops the callbacks; coming back must not become one giant step.
    // The scene's resolution follows the time between frames (vsync included: a phone held at
    // 60 frames a second reads as fast).
    if (g.scaleChooser && g.scaleChooser->Observe(dt * 1000.0))
        g.renderer.SetRenderScale(g.scaleChooser->Scale());
    dt = std::clamp(dt, 0.0, 0.1);
    g.last = now;
    if (ReplayScreen* replay = g.session->Replay(); replay && g.replayVideo.Busy()) {
        // The replay's clock stands while its video is made.
        g.replayVideo.Step(*replay, g.replayPlayer, g.renderer, g.ui, engine::Screen::Width(),
                           engine::Screen::Height());
        FlushToIndexedDb();
        return;
    }
    g.session->Frame(dt);
    if (ReplayScreen* replay = g.session->Replay()) {
        g.replayPlayer.Draw(*replay, engine::Screen::Width(), engine::Screen::Height(), g.renderer,
                            g.ui);
        if (replay->TakeExportRequest()) g.replayVideo.Pressed(*replay);
        FlushToIndexedDb();
        return;
    }
    const auto& timings = engine.LastFrameTimings();
    g.physicsMsSum += timings.physicsMs;
    ++g.physicsFrames;
    g.physicsSteps += timings.physicsSteps;

    const int dw = engine::Screen::Width(), dh = engine::Screen::Height();
    const desktop::ViewSetup view = desktop::MainView();
    g.renderer.Render(dw, dh, view, desktop::MainLight(),
                      desktop::CollectDraws(engine.Scenes(), g.draws));
    g.ui.Render(dw, dh,
                desktop::ViewProjection(
                    view, static_cast<float>(dw) / static_cast<float>(std::max(dh, 1))));
    if (engine::Prefs::UnsavedCount() > 0)
        g.ui.DrawNotice(dw, dh, "Progress is not being saved (see the console)");
    else if (engine::Time::RealNow() < 15)
        g.ui.DrawNotice(dw, dh, engine::Prefs::Notice());  // a damaged save was replaced
    if (g.opt.stats) g.session->Stats().Record(engine, 0);
    FlushToIndexedDb();
    if (engine::Time::FrameCount() == 1)
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
}

namespace {

Level* CurrentLevel() {
    auto* lm = engine::Engine::Current().Scenes().Active().FindObjectOfType<LevelManager>();
    return lm ? lm->CurrentLevelInstance() : nullptr;
}

// The CSS point (from the top left) at the middle of an active interface rectangle; "null" when
// it is not on screen.
std::string CssCenter(engine::SceneObject* o) {
    if (!o || !o->ActiveInHierarchy()) return "null";
    engine::RectTransform* rt = engine::RectTransform::Of(*o);
    if (!rt) return "null";
    const engine::Vec2 c = rt->ScreenRect().Center();
    const double ratio = emscripten_get_device_pixel_ratio();
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.1f,%.1f]", c.x / ratio,
                  (static_cast<float>(engine::Screen::Height()) - c.y) / ratio);
    return buf;
}

// The simulated adverts as the player sees them: what is up, where its buttons are.
std::string AdState() {
    services::AdSimulation* sim = services::AdServices::Simulation();
    if (!sim) return "null";
    AdOverlay* overlay = nullptr;
    engine::Engine::Current().Scenes().ForEach([&overlay](engine::Scene& scene) {
        if (!overlay) overlay = scene.FindObjectOfType<AdOverlay>();
    });
    const auto& full = sim->FullScreen();
    std::string out = "{\"shown\":" + std::to_string(sim->Shown()) + ",\"fullScreen\":\"" +
                      (full ? services::SimFullScreenName(full->kind) : "none") + "\",\"banner\":\"" +
                      sim->bannerVisible + "\",\"consent\":" +
                      (sim->ConsentAsked() ? "true" : "false");
    // An app-open advert would come up on the next return to the foreground.
    bool appOpenReady = false;
    if (AdsManager* ads = AdsManager::Instance(); ads && ads->canShowAppOpenAd)
        if (auto* admob = dynamic_cast<AdmobAdNetwork*>(ads->admobAdNetwork.Get()))
            appOpenReady = admob->IsAdAvailable();
    out += std::string(",\"appOpenReady\":") + (appOpenReady ? "true" : "false");
    if (overlay) {
        out += ",\"closeAt\":" +
               (full && sim->CloseOffered() && overlay->CloseButton()
                    ? CssCenter(overlay->CloseButton()->Owner())
                    : std::string("null"));
        out += ",\"agreeAt\":" +
               (overlay->AgreeButton() ? CssCenter(overlay->AgreeButton()->Owner()) : "null");
    }
    return out + "}";
}

std::string Escaped(const std::string& s);

// The point (CSS pixels from the top left) of drawable point (x, y from the bottom left).
std::string CssPoint(float x, float y) {
    const double ratio = emscripten_get_device_pixel_ratio();
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.1f,%.1f]", x / ratio,
                  (static_cast<float>(engine::Screen::Height()) - y) / ratio);
    return buf;
}

// Replay mode and its way in, as JSON: the HUD's replay button while shown, and while replay mode
// is up its clock, speed, deaths, the points of its marks, scrub bar and buttons, and its video.
std::string ReplayState(WebGame& g) {
    std::string out = "\"replayButton\":";
    engine::Button* hud = nullptr;
    for (engine::Button* b :
         engine::Engine::Current().Scenes().Active().FindObjectsOfType<engine::Button>())
        if (b->Owner()->Name() == "BtnReplay" && b->Owner()->ActiveInHierarchy()) hud = b;
    if (auto* rect = hud ? hud->GetComponent<engine::RectTransform>() : nullptr) {
        const engine::Vec2 c = rect->ScreenRect().Center();
        out += CssPoint(c.x, c.y);
    } else {
        out += "null";
    }
    ReplayScreen* r = g.session->Replay();
    if (!r) return out + ",\"replay\":null";
    r->Layout(engine::Screen::Width(), engine::Screen::Height());
    const engine::ReplayPlayback& p = r->Playback();
    char head[256];
    std::snprintf(head, sizeof head,
                  ",\"replay\":{\"time\":%.3f,\"duration\":%.3f,\"speed\":%.2f,\"paused\":%s,"
                  "\"free\":%s,\"exporting\":%s,\"progress\":%.3f,\"deaths\":[",
                  p.Time(), p.Duration(), p.Speed(), p.Paused() ? "true" : "false",
                  p.FreeCamera() ? "true" : "false", g.replayVideo.Busy() ? "true" : "false",
                  g.replayVideo.Progress());
    out += head;
    for (size_t i = 0; i < p.Deaths().size(); ++i) {
        char t[32];
        std::snprintf(t, sizeof t, "%s%.3f", i ? "," : "", p.Deaths()[i]);
        out += t;
    }
    const ReplayScreen::Rect bar = r->Scrub();
    out += "],\"marks\":[";
    for (size_t i = 0; i < r->MarkX().size(); ++i)
        out += (i ? "," : "") + CssPoint(r->MarkX()[i], bar.y + bar.h * 1.6f);
    out += "],\"scrubStart\":" + CssPoint(bar.x, bar.y + bar.h * 0.5f) +
           ",\"scrubEnd\":" + CssPoint(bar.x + bar.w, bar.y + bar.h * 0.5f) + ",\"buttons\":{";
    bool first = true;
    for (const ReplayScreen::Button& b : r->Buttons()) {
        out += std::string(first ? "" : ",") + "\"" + b.label + "\":" +
               CssPoint(b.x + b.w * 0.5f, b.y + b.h * 0.5f);
        first = false;
    }
    return out + "},\"message\":\"" + Escaped(r->Message()) + "\"}";
}

std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out;
}

}  // namespace

}  // namespace web

using web::WebGame;

extern "C" {

/// Where the game is, as JSON: scene, stored level, levels completed this page, ragdolls alive
/// and dead (and deaths this page), the screen points (CSS pixels from the top left) of living
/// limbs a press would grab, commits waiting for IndexedDB, the mean physics cost per frame and per
/// step, the analytics records waiting and sent this page, and the A/B group of the configuration.
EMSCRIPTEN_KEEPALIVE const char* web_state() {
    if (!web::game || !web::game->session) return "{}";
    WebGame& g = *web::game;
    const double ratio = emscripten_get_device_pixel_ratio();
    int alive = 0, dead = 0;
    std::string limbs;
    std::string label;
    int physicsThreads = 0;  // the level's world: more than 1 in the threaded build
    if (Level* level = web::CurrentLevel()) {
        label = level->Owner()->Name();
        if (engine::PhysicsSystem* physics = engine::PhysicsSystem::Find(*level))
            physicsThreads = physics->World().Threads();
        engine::Camera* cam = engine::Camera::Main();
        for (auto& r : level->playerRagdolls) {
            PlayerRagdoll* p = r.Get();
            if (!p || !p->Owner()->ActiveInHierarchy()) continue;
            if (p->isDead) {
                ++dead;
                continue;
            }
            ++alive;
            if (!cam) continue;
            for (engine::RigidBody* rb : p->GetComponentsInChildren<engine::RigidBody>()) {
                engine::Vec3 s = cam->WorldToScreenPoint(rb->Position());
                if (s.z <= 0 || s.x <= 0 || s.y <= 0 || s.x >= engine::Screen::Width() ||
                    s.y >= engine::Screen::Height())
                    continue;
                engine::RigidBody* got = BodyUnderPress(*cam, {s.x, s.y});
                if (!got || got->GetComponentInParent<PlayerRagdoll>() != p) continue;
                char buf[64];
                std::snprintf(buf, sizeof buf, "%s[%.1f,%.1f]", limbs.empty() ? "" : ",",
                              s.x / ratio,
                              (static_cast<float>(engine::Screen::Height()) - s.y) / ratio);
                limbs += buf;
            }
        }
    }
    char head[512];
    std::snprintf(
        head, sizeof head,
        "{\"frame\":%ld,\"scene\":%d,\"level\":%lld,\"levelsCompleted\":%d,\"levelsLoaded\":%d,"
        "\"alive\":%d,\"dead\":%d,\"unsynced\":%d,\"unsaved\":%d,\"physicsMs\":%.4f,"
        "\"physicsStepMs\":%.4f,\"width\":%d,\"height\":%d,\"renderScale\":%.2f,",
        engine::Time::FrameCount(), g.session->Engine().Scenes().Active().BuildIndex(),
        static_cast<long long>(Kestrelan::Tools::GlobalPrefs::CurrentLevel()) + 1,
        g.levelsCompleted, g.levelsLoaded, alive, dead, web::UnsyncedCommits(),
        static_cast<int>(engine::Prefs::UnsavedCount()),
        g.physicsFrames ? g.physicsMsSum / static_cast<double>(g.physicsFrames) : 0.0,
        g.physicsSteps ? g.physicsMsSum / static_cast<double>(g.physicsSteps) : 0.0,
        engine::Screen::Width(), engine::Screen::Height(), g.renderer.RenderScale());
    const services::AnalyticsOutbox* outbox = g.session->Outbox();
    char analytics[128];
    std::snprintf(analytics, sizeof analytics,
                  "\"deaths\":%d,\"analyticsWaiting\":%lld,\"analyticsSent\":%lld,",
                  g.ragdollDeaths, outbox ? static_cast<long long>(outbox->Pending()) : -1LL,
                  outbox ? static_cast<long long>(outbox->Stats().sentRecords) : 0LL);
    g.state = std::string(head) + analytics + "\"hidden\":" + (g.hidden ? "true" : "false") +
              ",\"visibilityChanges\":" + std::to_string(g.visibilityChanges) +
              ",\"physicsThreads\":" + std::to_string(physicsThreads) +
              ",\"ads\":" + web::AdState() + ",\"group\":\"" +
              web::Escaped(RemoteConfig::ab_test_group) + "\",\"label\":\"" + web::Escaped(label) +
              "\",\"limbs\":[" + limbs + "]," + web::ReplayState(g) + "}";
    return g.state.c_str();
}

/// The CSS point (from the top left) at the middle of the active interface object `path` in any
/// loaded scene, as "[x,y]"; "null" when there is none on screen. `path` is an object's name, or
/// a name then a path below it ("Haptics/Toggle"). The browser test presses buttons with it.
EMSCRIPTEN_KEEPALIVE const char* web_find(const char* path) {
    static std::string answer;
    const std::string_view whole(path);
    const size_t slash = whole.find('/');
    const std::string_view top = whole.substr(0, slash);
    engine::SceneObject* found = nullptr;
    engine::Engine::Current().Scenes().ForEach([&](engine::Scene& scene) {
        engine::SceneObject* o = found ? nullptr : scene.Find(top);
        if (o && slash != std::string_view::npos) {
            engine::Transform* below = o->GetTransform().Find(whole.substr(slash + 1));
            o = below ? below->Owner() : nullptr;
        }
        if (o && o->ActiveInHierarchy()) found = o;
    });
    answer = web::CssCenter(found);
    return answer.c_str();
}

/// One medium haptic impact asked the way the game asks (silent with the vibration setting off).
EMSCRIPTEN_KEEPALIVE void web_haptic() {
    HapticImpact::MediumHapticImpact();
}

/// Starts the physics-step average afresh (a benchmark's warm-up is over).
EMSCRIPTEN_KEEPALIVE void web_reset_timing() {
    if (!web::game) return;
    web::game->physicsMsSum = 0;
    web::game->physicsFrames = 0;
    web::game->physicsSteps = 0;
}

}  // extern "C"
