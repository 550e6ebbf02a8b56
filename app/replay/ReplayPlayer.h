#pragma once
// Replay mode in the window: the recording drawn through the normal 3D pass while the game waits
// (the engine is not ticked), with its controls along the bottom: a scrub bar, 0.25x / 0.5x / 1x,
// pause, the level's camera, "Save video" and "Back". Dragging elsewhere orbits the free camera
// around the action, the wheel or a pinch zooms. Sounds replay at their times through the sound
// device, pitched with the speed.
#include <SDL2/SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/gl/SceneDraws.h"
#include "app/replay/VideoExport.h"
#include "engine/audio/AudioDevice.h"
#include "engine/fx/ParticleDrawData.h"
#include "engine/replay/ReplayPlayback.h"

namespace desktop {

class SceneRenderer;
class UiRenderer;
class Window;

class ReplayPlayer {
public:
    /// Plays `recorder`'s frames from the start; sounds go to `audio` (null: silent).
    ReplayPlayer(const engine::ReplayRecorder& recorder, engine::AudioDevice* audio);

    /// Handles a window event; true when the replay used it (every pointer event does).
    bool Feed(const SDL_Event& e, int width, int height);
    /// Moves the replay on by `realSeconds` and draws it with its controls.
    void Frame(double realSeconds, int width, int height, SceneRenderer& renderer, UiRenderer& ui);
    /// "Back" was pressed: the game goes on from where it was.
    bool Finished() const { return finished_; }
    /// "Save video" was pressed since the last call.
    bool TakeExportRequest() {
        const bool r = exportRequested_;
        exportRequested_ = false;
        return r;
    }
    /// Writes the whole replay at the current speed and camera to `path` (MP4), showing the
    /// progress in the window; the replay then stands where it was.
    engine::Result<void> Export(const std::filesystem::path& path, Window& window,
                                SceneRenderer& renderer, UiRenderer& ui,
                                VideoSettings settings = {});
    engine::ReplayPlayback& Playback() { return playback_; }
    /// A line for the player after an export (where the file went, or why it did not).
    const std::string& Message() const { return message_; }
    void SetMessage(std::string m) { message_ = std::move(m); }

private:
    struct Button {
        float x, y, w, h;
        const char* label;
        int action;
    };
    struct Voice {
        const std::vector<float>* samples;
        double position, step;
        float left, right;
    };
    void Layout(int width, int height);
    void DrawScene(int width, int height, SceneRenderer& renderer);
    void DrawControls(int width, int height, UiRenderer& ui);
    void Press(int action);
    void MixSounds(double realSeconds);
    bool InScrub(float x, float y) const;

    engine::ReplayPlayback playback_;
    engine::AudioDevice* audio_;
    FrameDraws draws_;
    engine::ParticleDrawData particles_;
    std::vector<Button> buttons_;
    float scrubX_ = 0, scrubY_ = 0, scrubW_ = 0, scrubH_ = 0;
    bool scrubbing_ = false, orbiting_ = false;
    float lastX_ = 0, lastY_ = 0;
    bool finished_ = false, exportRequested_ = false;
    std::vector<Voice> voices_;
    std::vector<float> mix_;
    std::string message_;
};

}  // namespace desktop
