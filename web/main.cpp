// Browser game: the engine's frame loop as the page's animation-frame callback, drawn with the
// desktop renderers on WebGL2, played with the fingers (or a mouse), saving to IndexedDB.
// `web_state()` tells a page script (the browser test) where the game is.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "app/common/AnalyticsSetup.h"
#include "app/common/AppOptions.h"
#include "app/common/BotAim.h"
#include "app/common/FrameStats.h"
#include "app/common/GameScenes.h"
#include "app/common/LevelOverride.h"
#include "app/common/ServicesSetup.h"
#include "app/common/StartContent.h"
#include "engine/core/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "engine/core/Log.h"
#include "app/desktop/AudioOut.h"
#include "app/desktop/InputBridge.h"
#include "app/desktop/SceneDraws.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/Window.h"
#include "engine/input/Input.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/Screen.h"
#include "services/platform/Reachability.h"
#include "engine/platform/Url.h"
#include "game/startup/RemoteConfig.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "engine/render/Camera.h"
#include "game/startup/GameBoot.h"
#include "engine/store/Prefs.h"
#include "web/SyncedVfs.h"

namespace {

/// Everything one page's game owns; lives until the tab closes.
struct WebGame {
    AppOptions opt;
    std::string levelFile;
    desktop::Window window;
    desktop::SceneRenderer renderer;
    desktop::UiRenderer ui;
    desktop::AudioOut audio;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<services::ServiceHub> services;
    AnalyticsRun analytics;
    // After the analytics: the scenes end before the outbox closes.
    std::unique_ptr<GameScenes> scenes;
    std::unique_ptr<desktop::InputBridge> bridge;
    desktop::FrameDraws draws;
    FrameStats stats;
    Uint64 last = 0;
    int levelsCompleted = 0;
    int levelsLoaded = 0;
    double physicsMsSum = 0;
    long physicsFrames = 0;
    long physicsSteps = 0;
    std::string state;  // the last web_state() answer, kept alive for the caller

    int ragdollDeaths = 0;

    void OnLevelComplete(bool) { ++levelsCompleted; }
    void OnRagdollDie() { ++ragdollDeaths; }
    void OnLevelLoaded(const std::string&) { ++levelsLoaded; }
};

WebGame* game = nullptr;

// The canvas drawn at the device's pixel density, at whatever size the page gives it.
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
    if (dw != engine::Screen::Width() || dh != engine::Screen::Height()) engine::Screen::SetSize(dw, dh);
}

void Frame() {
    WebGame& g = *game;
    engine::Input& input = g.engine->GetInput();
    SDL_Event e;
    while (SDL_PollEvent(&e)) g.bridge->Feed(e, input);
    FollowCanvasSize();

    const Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - g.last) / static_cast<double>(SDL_GetPerformanceFrequency());
    // A hidden tab stops the callbacks; coming back must not become one giant step.
    dt = std::clamp(dt, 0.0, 0.1);
    g.last = now;
    g.engine->Tick(dt);
    // No threads here: the outbox sends its batches from the frame.
    if (g.analytics.outbox) g.analytics.outbox->Pump();
    const auto& timings = g.engine->LastFrameTimings();
    g.physicsMsSum += timings.physicsMs;
    ++g.physicsFrames;
    g.physicsSteps += timings.physicsSteps;

    const int dw = engine::Screen::Width(), dh = engine::Screen::Height();
    const desktop::ViewSetup view = desktop::MainView();
    g.renderer.Render(dw, dh, view, desktop::MainLight(), desktop::CollectDraws(g.engine->Scenes(), g.draws));
    g.ui.Render(dw, dh, desktop::ViewProjection(view, static_cast<float>(dw) / static_cast<float>(std::max(dh, 1))));
    if (engine::Time::FrameCount() % 120 == 0) engine::Prefs::RetryUnsaved();
    if (engine::Prefs::UnsavedCount() > 0) g.ui.DrawNotice(dw, dh, "Progress is not being saved (see the console)");
    else if (engine::Time::RealNow() < 15) g.ui.DrawNotice(dw, dh, engine::Prefs::Notice());  // a damaged save was replaced
    if (g.opt.stats) g.stats.Record(*g.engine, 0);
    web::FlushToIndexedDb();
    if (engine::Time::FrameCount() == 1) EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
}

Level* CurrentLevel() {
    auto* lm = engine::Engine::Current().Scenes().Active().FindObjectOfType<LevelManager>();
    return lm ? lm->CurrentLevelInstance() : nullptr;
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

extern "C" {

/// Where the game is, as JSON: scene, stored level, levels completed this page, ragdolls alive
/// and dead (and deaths this page), the screen points (CSS pixels from the top left) of living limbs a press would
/// grab, commits waiting for IndexedDB, the mean physics cost per frame and per step, the
/// analytics records waiting and sent this page, and the A/B group of the configuration.
EMSCRIPTEN_KEEPALIVE const char* web_state() {
    if (!game || !game->engine) return "{}";
    WebGame& g = *game;
    const double ratio = emscripten_get_device_pixel_ratio();
    int alive = 0, dead = 0;
    std::string limbs;
    std::string label;
    if (Level* level = CurrentLevel()) {
        label = level->Owner()->Name();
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
                if (s.z <= 0 || s.x <= 0 || s.y <= 0 || s.x >= engine::Screen::Width() || s.y >= engine::Screen::Height()) continue;
                engine::RigidBody* got = BodyUnderPress(*cam, {s.x, s.y});
                if (!got || got->GetComponentInParent<PlayerRagdoll>() != p) continue;
                char buf[64];
                std::snprintf(buf, sizeof buf, "%s[%.1f,%.1f]", limbs.empty() ? "" : ",", s.x / ratio,
                              (static_cast<float>(engine::Screen::Height()) - s.y) / ratio);
                limbs += buf;
            }
        }
    }
    char head[512];
    std::snprintf(head, sizeof head,
                  "{\"frame\":%ld,\"scene\":%d,\"level\":%lld,\"levelsCompleted\":%d,\"levelsLoaded\":%d,"
                  "\"alive\":%d,\"dead\":%d,\"unsynced\":%d,\"unsaved\":%d,\"physicsMs\":%.4f,\"physicsStepMs\":%.4f,\"width\":%d,\"height\":%d,",
                  engine::Time::FrameCount(), g.engine->Scenes().Active().BuildIndex(),
                  static_cast<long long>(Kestrelan::Tools::GlobalPrefs::CurrentLevel()) + 1, g.levelsCompleted,
                  g.levelsLoaded, alive, dead, web::UnsyncedCommits(), static_cast<int>(engine::Prefs::UnsavedCount()),
                  g.physicsFrames ? g.physicsMsSum / static_cast<double>(g.physicsFrames) : 0.0,
                  g.physicsSteps ? g.physicsMsSum / static_cast<double>(g.physicsSteps) : 0.0,
                  engine::Screen::Width(), engine::Screen::Height());
    const services::AnalyticsOutbox* outbox = g.analytics.outbox.get();
    char analytics[128];
    std::snprintf(analytics, sizeof analytics, "\"deaths\":%d,\"analyticsWaiting\":%lld,\"analyticsSent\":%lld,",
                  g.ragdollDeaths, outbox ? static_cast<long long>(outbox->Pending()) : -1LL,
                  outbox ? static_cast<long long>(outbox->Stats().sentRecords) : 0LL);
    g.state = std::string(head) + analytics + "\"group\":\"" + Escaped(RemoteConfig::ab_test_group) + "\",\"label\":\"" +
              Escaped(label) + "\",\"limbs\":[" + limbs + "]}";
    return g.state.c_str();
}

/// Starts the physics-step average afresh (a benchmark's warm-up is over).
EMSCRIPTEN_KEEPALIVE void web_reset_timing() {
    if (!game) return;
    game->physicsMsSum = 0;
    game->physicsFrames = 0;
    game->physicsSteps = 0;
}

}  // extern "C"

int main(int argc, char** argv) {
    game = new WebGame();
    WebGame& g = *game;
    AppCommandLine app;
    app.program = "ragdoll_web";
    app.secondsHelp = "ignored in the browser: the game runs while the page is open";
    app.flags = {
        {"--level-file", "NAME", "play only the level prefab NAME (e.g. Bench20, Bench50)",
         [&g](std::string_view v) {
             g.levelFile = v;
             return v.empty() ? std::string("takes a level prefab name") : std::string();
         }},
    };
    if (ParseAppOptions(argc, argv, app, g.opt) != ParseOutcome::Run) {
        // The flags come from the page's address: say so on the page, not only in the console.
        EM_ASM({ if (Module.onFailure) Module.onFailure('the page address has a setting it does not take (see the console)'); });
        return 2;
    }
    // The browser has no route table: it says itself whether it is online.
    services::Reachability::SetPlatformCheck([] { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; });
    // The page mounts IndexedDB here before the game starts (web/shell/pre.js).
    if (g.opt.dataDir.empty()) g.opt.dataDir = "/data";
    if (!web::InstallSyncedVfs()) std::printf("web: the IndexedDB sync is off: no SQLite file layer\n");
    ApplyAppOptions(g.opt);
    // Web and store addresses open in a new tab; nothing but http(s) is ever opened.
    engine::Url::SetOpener([](std::string_view url) {
        const std::string u(url);
        if (!u.starts_with("https://") && !u.starts_with("http://")) return false;
        return EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') ? 1 : 0; }, u.c_str()) != 0;
    });

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::printf("ragdoll_web: SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    std::string error;
    double cssW = 390, cssH = 844;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    desktop::WindowSettings settings;
    settings.width = std::max(64, static_cast<int>(cssW));
    settings.height = std::max(64, static_cast<int>(cssH));
    if (!g.window.Open(settings, error) || !g.renderer.Init(error)) {
        std::printf("ragdoll_web: %s\n", error.c_str());
        EM_ASM({ if (Module.onFailure) Module.onFailure(UTF8ToString($0)); }, error.c_str());
        return 1;
    }
    if (!g.ui.Init(error)) std::printf("ragdoll_web: interface text is off: %s\n", error.c_str());
    if (!g.audio.Open(error)) std::printf("web: %s; sound is off\n", error.c_str());
    g.engine = std::make_unique<engine::Engine>();
    FollowCanvasSize();
    if (g.audio.Live()) g.engine->Audio().SetDevice(&g.audio);
    GameBoot::RegisterScenes(*g.engine);
    g.services = StartServices(*g.engine, g.opt);
    g.analytics = StartAnalytics(g.services->Settings(), g.engine->MainQueue());
    if (g.opt.level > 0) Kestrelan::Tools::GlobalPrefs::CurrentLevel(g.opt.level - 1);
    EventManager::OnLevelComplete.Subscribe(&g, &WebGame::OnLevelComplete);
    EventManager::OnLevelLoaded.Subscribe(&g, &WebGame::OnLevelLoaded);
    EventManager::OnRagdollDie.Subscribe(&g, &WebGame::OnRagdollDie);
    const int startScene = g.levelFile.empty() ? StartSceneIndex(g.opt) : GameBoot::kGameScene;
    g.scenes = std::make_unique<GameScenes>(*g.engine, startScene);
    if (std::string errors = LoadStartScene(*g.engine, startScene, g.levelFile); !errors.empty()) {
        std::printf("ragdoll_web: the game cannot start: its content has the errors above\n");
        EM_ASM({ if (Module.onFailure) Module.onFailure(UTF8ToString($0)); }, errors.c_str());
        return 3;
    }
    if (!g.levelFile.empty() && !UseLevelPrefab(*g.engine, g.levelFile, error)) {
        std::printf("ragdoll_web: %s\n", error.c_str());
        EM_ASM({ if (Module.onFailure) Module.onFailure(UTF8ToString($0)); }, error.c_str());
        return 2;
    }
    g.bridge = std::make_unique<desktop::InputBridge>(g.window);
    g.last = SDL_GetPerformanceCounter();
    std::printf("web: %dx%d on %s, audio %s\n", engine::Screen::Width(), engine::Screen::Height(),
                g.window.RendererName().c_str(), g.audio.DriverName().c_str());
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
