#pragma once
// "Save video" in the browser: the replay drawn frame by frame at the video's size offscreen,
// each frame with its sound (mixed offline from the recorded sound events) handed to the page's
// encoder (web/shell/replay-video.js), a few frames per page frame so the page keeps drawing the
// progress bar; then the file is shared or downloaded.
#include <memory>
#include <vector>

#include "app/replay/VideoFrameTarget.h"
#include "app/session/ReplayScreen.h"

namespace desktop {
class ReplayPlayer;
class SceneRenderer;
class UiRenderer;
}  // namespace desktop

namespace web {

class ReplayVideo {
public:
    static constexpr int kWidth = 720, kHeight = 1280, kFps = 30;

    /// A video is being made: the replay's controls wait.
    bool Busy() const { return stage_ != Stage::Idle; }
    /// How far, 0..1.
    float Progress() const { return progress_; }
    /// "Save video" was pressed: shares the finished video where the browser offers it (that
    /// needs the press), else makes a new one.
    void Pressed(ReplayScreen& screen);
    /// One page frame while Busy(): frames drawn and handed over, the progress shown on the
    /// `width` x `height` canvas.
    void Step(ReplayScreen& screen, desktop::ReplayPlayer& player, desktop::SceneRenderer& renderer,
              desktop::UiRenderer& ui, int width, int height);

private:
    enum class Stage { Idle, Frames, Finishing };
    void Done(ReplayScreen& screen);

    Stage stage_ = Stage::Idle;
    std::unique_ptr<ReplayExportClock> clock_;
    std::unique_ptr<desktop::VideoFrameTarget> target_;
    std::vector<unsigned char> pixels_, row_;
    std::vector<float> sound_;
    float progress_ = 0;
    bool shareReady_ = false;
};

}  // namespace web
