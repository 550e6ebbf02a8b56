/*
 * Draws a replay offscreen at a fixed size and passes its pixels and sound to the page's
 * JavaScript encoder. Pressed opens the target and the replay clock; Step, run once per page
 * frame, draws until the clock runs out, then waits for the page to finish. Done reports the
 * result and goes back to Idle. The page's state() steers the end: 1 counts as success, and 2
 * stops the drawing early.
 */
#include "web/ReplayVideo.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/gl/UiRenderer.h"
#include "app/replay/ReplayPlayer.h"
#include "engine/core/Log.h"

namespace web {

void ReplayVideo::Pressed(ReplayScreen& screen) {
    if (Busy()) return;
    if (shareReady_) {
        EM_ASM({ Module.replayVideo.share(); });
        return;
    }
    std::string error;
    target_ = std::make_unique<desktop::VideoFrameTarget>();
    // On failure stage_ is still Idle, so a later press can try again.
    if (!target_->Open(kWidth, kHeight, error)) {
        screen.SetMessage("Video not saved: " + error);
        engine::Log::Error("replay video not saved: " + error);
        target_.reset();
        return;
    }
    pixels_.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    row_.resize(static_cast<size_t>(kWidth) * 4);
    EM_ASM({ Module.replayVideo.start($0, $1, $2, false); }, kWidth, kHeight, kFps);
    clock_ = std::make_unique<ReplayExportClock>(screen.Playback(), kFps);
    stage_ = Stage::Frames;
    progress_ = 0;
    screen.SetMessage("");
}

void ReplayVideo::Done(ReplayScreen& screen) {
    const int state = EM_ASM_INT({ return Module.replayVideo.state(); });
    char message[256] = {};
    EM_ASM({ stringToUTF8(Module.replayVideo.message(), $0, $1); }, message, sizeof message);
    const std::string text = message;
    if (state == 1) {
        shareReady_ = EM_ASM_INT({ return Module.replayVideo.canShare() ? 1 : 0; }) != 0;
        screen.SetMessage(shareReady_ ? "Video ready: tap Save video to share it"
                                      : "Video saved: " + text);
        engine::Log::Info("replay video made: " + text);
    } else {
        screen.SetMessage("Video not saved: " + text);
        engine::Log::Error("replay video not saved: " + text);
    }
    stage_ = Stage::Idle;
    target_.reset();
}

void ReplayVideo::Step(ReplayScreen& screen, desktop::ReplayPlayer& player,
                       desktop::SceneRenderer& renderer, desktop::UiRenderer& ui, int width,
                       int height) {
    if (stage_ == Stage::Frames) {
        if (EM_ASM_INT({ return Module.replayVideo.state(); }) == 2) {
            // Done leaves clock_ alone, so it is dropped first; with state 2, Done then takes its
            // failure branch.
            clock_.reset();
            Done(screen);
            return;
        }
        const double start = emscripten_get_now();
        // The time is checked between frames, so one slow frame can overrun the 50 ms; the next
        // page frame asks afresh how many are wanted.
        for (int wanted = EM_ASM_INT({ return Module.replayVideo.wants(); });
             wanted > 0 && emscripten_get_now() - start < 50; --wanted) {
            if (!clock_->Next(sound_)) {
                clock_.reset();  // the replay stands where it was again
                stage_ = Stage::Finishing;
                EM_ASM({ Module.replayVideo.finish(); });
                break;
            }
            target_->Bind();
            player.DrawScene(screen.Playback(), kWidth, kHeight, renderer);
            target_->Read(pixels_.data());
            // The page's encoders take rows from the top.
            const size_t stride = row_.size();
            // Swaps rows in place through row_: with 1280 rows, 0 trades with 1279, and last 639
            // with 640.
            for (int y = 0; y < kHeight / 2; ++y) {
                unsigned char* a = pixels_.data() + static_cast<size_t>(y) * stride;
                unsigned char* b = pixels_.data() + static_cast<size_t>(kHeight - 1 - y) * stride;
                std::memcpy(row_.data(), a, stride);
                std::memcpy(a, b, stride);
                std::memcpy(b, row_.data(), stride);
            }
            // The next pass reuses both buffers, so these pointers hold good only during the call.
            // Sound is counted in pairs of floats: 3200 floats are passed as 1600.
            EM_ASM({ Module.replayVideo.frame($0, $1, $2); }, pixels_.data(), sound_.data(),
                   static_cast<int>(sound_.size() / 2));
            // Drawing fills the bar only to 0.95 (half the replay shows 0.475); Finishing takes
            // the rest.
            progress_ = clock_->Progress() * 0.95f;
        }
        desktop::VideoFrameTarget::Unbind();
    } else if (stage_ == Stage::Finishing) {
        if (EM_ASM_INT({ return Module.replayVideo.state(); }) != 0) {
            progress_ = 1;
            Done(screen);
            return;
        }
    }
    if (target_) target_->ShowOnWindow(width, height);
    desktop::ReplayPlayer::DrawProgress(progress_, width, height, ui);
}

}  // namespace web
