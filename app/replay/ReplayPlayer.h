#pragma once
// Replay mode on a window or a canvas: the session's ReplayScreen drawn through the normal 3D
// pass with its controls over it, fed the window's pointer events (mouse and fingers, two fingers
// pinch), and written out as a video at the video's own size.
#include <SDL2/SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/gl/SceneDraws.h"
#include "app/replay/VideoExport.h"
#include "app/session/ReplayScreen.h"
#include "engine/fx/ParticleDrawData.h"

namespace desktop {

class SceneRenderer;
class UiRenderer;
class Window;

class ReplayPlayer {
public:
    /// Handles a window event for `screen`; true when replay mode used it (every pointer event
    /// does). `width` x `height` is the drawable.
    bool Feed(ReplayScreen& screen, const SDL_Event& e, int width, int height);
    /// Draws `screen`'s frame and its controls.
    void Draw(ReplayScreen& screen, int width, int height, SceneRenderer& renderer, UiRenderer& ui);
    /// The 3D picture alone (a video frame).
    void DrawScene(const engine::ReplayPlayback& playback, int width, int height,
                   SceneRenderer& renderer);
    /// The progress bar of an export, over whatever the window shows.
    static void DrawProgress(float fraction, int width, int height, UiRenderer& ui);
    /// Writes the whole replay at its speed and camera to `path` (MP4 with its sound), drawn at
    /// the video's size offscreen, showing the progress in the window; the replay then stands
    /// where it was. The time it took goes into `seconds` when given.
    engine::Result<void> Export(ReplayScreen& screen, const std::filesystem::path& path,
                                Window& window, SceneRenderer& renderer, UiRenderer& ui,
                                VideoSettings settings = {}, double* seconds = nullptr);

private:
    FrameDraws draws_;
    engine::ParticleDrawData particles_;
    // Fingers on the screen (SDL ids), for a pinch.
    struct Finger {
        SDL_FingerID id;
        float x, y;
    };
    std::vector<Finger> fingers_;
};

}  // namespace desktop
