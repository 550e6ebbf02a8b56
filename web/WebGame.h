#pragma once
// The browser game's page: what one page's game owns, its frame (the page's animation-frame
// callback) and `web_state()`, which tells a page script (the browser test) where the game is.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "app/common/AppOptions.h"
#include "app/gl/SceneDraws.h"
#include "app/gl/SceneRenderer.h"
#include "app/gl/UiRenderer.h"
#include "app/replay/ReplayPlayer.h"
#include "app/sdl/AudioOut.h"
#include "app/sdl/InputBridge.h"
#include "app/sdl/Window.h"
#include "app/session/GameSession.h"
#include "engine/render/RenderScale.h"
#include "web/ReplayVideo.h"

namespace web {

/// Everything one page's game owns; lives until the tab closes.
struct WebGame {
    AppOptions opt;
    std::string levelFile;
    desktop::Window window;
    desktop::SceneRenderer renderer;
    desktop::UiRenderer ui;
    desktop::AudioOut audio;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<desktop::InputBridge> bridge;
    desktop::FrameDraws draws;
    desktop::ReplayPlayer replayPlayer;  // draws the session's replay mode
    ReplayVideo replayVideo;
    Uint64 last = 0;
    int levelsCompleted = 0;
    int levelsLoaded = 0;
    double physicsMsSum = 0;
    long physicsFrames = 0;
    long physicsSteps = 0;
    std::string state;  // the last web_state() answer, kept alive for the caller
    /// The page's `render-scale`: fixed when given (0 follows the frame time).
    float renderScale = 0;
    /// The page's `look`: themed (default) or basic.
    desktop::Look look = desktop::Look::Themed;
    std::unique_ptr<engine::RenderScaleChooser> scaleChooser;  // when it follows the frame time

    int ragdollDeaths = 0;
    bool hidden = false;  // the page is out of sight: no frames, no sound
    int visibilityChanges = 0;

    void OnLevelComplete(bool) { ++levelsCompleted; }
    void OnRagdollDie() { ++ragdollDeaths; }
    void OnLevelLoaded(const std::string&) { ++levelsLoaded; }
};

/// The page's game, made by main().
extern WebGame* game;

/// Tells the page what stops the game (its failure banner) and the console, unless `logged`;
/// returns `code`.
int Fail(int code, const std::string& why, bool logged = false);
/// The browser's answers to what the game asks of its platform: whether it is online, opening
/// a web address.
void InstallPagePlatform();
/// SDL, the window and WebGL2 context of the canvas, the renderers and the sound; false (with
/// `error`) when the game cannot draw.
bool OpenCanvas(WebGame& g, std::string& error);
/// Pauses the game and its sound while the page is hidden (saving first), resumes it when shown;
/// the ad services see hidden and shown as background and foreground.
void FollowPageLifecycle();
/// Copies the data folder to IndexedDB now (a copy under way is followed by another).
void SaveNow();
/// The canvas drawn at the device's pixel density, at whatever size the page gives it.
void FollowCanvasSize();
/// One animation frame: input, the session's frame, drawing, the copy to IndexedDB.
void Frame();

}  // namespace web
