/*
 * Turns pointer input and elapsed time into commands for a replay playback, and plays the sounds
 * that fall due on a mixer of its own. Layout computes the rectangles that the hit tests read, so
 * it has to run before pointer input and again after a change of size, speed or pause. A press
 * picks one target, and a drag then either scrubs or orbits until release. The export clock drives
 * the same playback in fixed steps instead of real time, rendering matching audio for each video
 * frame.
 */
#include "app/session/ReplayScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioDevice.h"

namespace {

// Called right after the playback advances, by both the live screen and the export clock, so the
// two play the same sounds.
void PlayDue(const engine::ReplayPlayback& playback, engine::AudioMixer& mixer) {
    for (const engine::ReplaySound& s : playback.DueSounds())
        mixer.PlayShot(s.Clip(), s.volume, s.pitch, s.pan);
}

}  // namespace

ReplayScreen::ReplayScreen(const engine::ReplayRecorder& recorder, engine::AudioDevice* audio,
                           float volume)
    : playback_(recorder), audio_(audio) {
    mixer_.SetDevice(audio_);
    mixer_.SetListenerVolume(volume);
}

void ReplayScreen::Layout(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Sizes are designed for 540 by 960 and the tighter side decides: 1080 by 960 gives min(2, 1)
    // = 1, so nothing outgrows the height.
    unit_ = std::min(w / 540.f, h / 960.f);
    const float bh = 54 * unit_, gap = 10 * unit_, margin = 16 * unit_;
    buttons_.clear();
    const float speed = playback_.Speed();
    // Bottom row: leave, the level's camera, save; above it: the speeds and pause.
    const float bottom = margin, upper = margin + bh + gap;
    const float third = (w - 2 * margin - 2 * gap) / 3;
    buttons_.push_back({margin, bottom, third, bh, "Back", kBack, false});
    buttons_.push_back({margin + third + gap, bottom, third, bh, "Level camera", kLevelCamera,
                        !playback_.FreeCamera()});
    buttons_.push_back(
        {margin + 2 * (third + gap), bottom, third, bh, "Save video", kSaveVideo, false});
    const float quarter = (w - 2 * margin - 3 * gap) / 4;
    // Exact comparison works because 0.25, 0.5 and 1 have exact float values, the same ones Press
    // sets.
    buttons_.push_back({margin, upper, quarter, bh, "0.25x", kQuarter, speed == 0.25f});
    buttons_.push_back(
        {margin + (quarter + gap), upper, quarter, bh, "0.5x", kHalf, speed == 0.5f});
    buttons_.push_back(
        {margin + 2 * (quarter + gap), upper, quarter, bh, "1x", kFull, speed == 1.f});
    buttons_.push_back({margin + 3 * (quarter + gap), upper, quarter, bh,
                        playback_.Paused() ? "Play" : "Pause", kPause, false});
    // With a unit of 1 the upper row starts at 80, so the track starts at 80 + 54 + 15 = 149 and
    // is 28 high.
    scrub_ = {margin, upper + bh + gap * 1.5f, w - 2 * margin, 28 * unit_};
    markX_.clear();
    const float d = playback_.Duration();
    // A death at 4 s of a 10 s replay is marked 40% along the track. An empty replay puts marks at
    // the left end instead of dividing by zero.
    for (float t : playback_.Deaths()) markX_.push_back(scrub_.x + scrub_.w * (d > 0 ? t / d : 0));
}

bool ReplayScreen::InScrub(float x, float y) const {
    // Half a track height is added below and above for fingers: a track from 149 to 177 accepts y
    // from 135 to 191.
    return x >= scrub_.x && x <= scrub_.x + scrub_.w && y >= scrub_.y - scrub_.h * 0.5f &&
           y <= scrub_.y + scrub_.h * 1.5f;
}

int ReplayScreen::MarkAt(float x, float y) const {
    // A mark stands above the track; a finger is wider than a mark, so the nearest one within
    // reach is taken.
    if (y < scrub_.y + scrub_.h * 0.5f || y > scrub_.y + scrub_.h * 2.2f) return -1;
    int best = -1;
    // The reach is at least 14 units and shrinks to each closer mark found. On equal distance the
    // later mark wins.
    float bestDistance = std::max(MarkWidth() * 1.5f, 14 * unit_);
    for (size_t i = 0; i < markX_.size(); ++i)
        if (const float distance = std::fabs(markX_[i] - x); distance <= bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    return best;
}

void ReplayScreen::Press(Action action) {
    switch (action) {
        case kBack:
            finished_ = true;
            break;
        case kQuarter:
            playback_.SetSpeed(0.25f);
            break;
        case kHalf:
            playback_.SetSpeed(0.5f);
            break;
        case kFull:
            playback_.SetSpeed(1);
            break;
        case kPause:
            // Play at the very end starts over, since there is nothing left to play from there.
            if (playback_.Paused() && playback_.AtEnd()) playback_.Seek(0);
            playback_.SetPaused(!playback_.Paused());
            break;
        case kLevelCamera:
            playback_.UseLevelCamera();
            break;
        case kSaveVideo:
            // Only leaves a request; no export work happens inside the press.
            exportRequested_ = true;
            break;
    }
}

// Targets are tried in order: buttons, death marks, track, then the free area, which starts an
// orbit. Marks come before the track because their areas overlap, and the track would otherwise
// take those presses.
void ReplayScreen::PointerDown(float x, float y) {
    for (const Button& b : buttons_)
        if (x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h) {
            Press(b.action);
            return;
        }
    if (const int mark = MarkAt(x, y); mark >= 0) {
        playback_.JumpToDeath(mark);
        return;
    }
    if (InScrub(x, y)) {
        scrubbing_ = true;
        playback_.Seek((x - scrub_.x) / scrub_.w);
        return;
    }
    orbiting_ = true;
    lastX_ = x;
    lastY_ = y;
}

void ReplayScreen::PointerMove(float x, float y) {
    // Only x counts during a drag, so the pointer may stray above or below the track without
    // losing it.
    if (scrubbing_) playback_.Seek((x - scrub_.x) / scrub_.w);
    if (orbiting_) {
        // Works on the movement since the last event, so the stored position must be updated each
        // time. Ten pixels across give 4, ten pixels up give 3.
        playback_.Orbit((x - lastX_) * 0.4f, (y - lastY_) * 0.3f);
        lastX_ = x;
        lastY_ = y;
    }
}

void ReplayScreen::PointerUp() {
    scrubbing_ = orbiting_ = false;
}

void ReplayScreen::Zoom(float factor) {
    // Zero and negative factors are ignored.
    if (factor > 0) playback_.Zoom(factor);
}

void ReplayScreen::Advance(double realSeconds) {
    playback_.Advance(realSeconds);
    // Comes before the mixer moves on, so sounds due now are already in this step.
    PlayDue(playback_, mixer_);
    // Paused, the voices hold where they are.
    if (audio_) mixer_.Advance(realSeconds, playback_.Paused() ? 0.f : playback_.Speed());
}

float ReplayScreen::Fraction() const {
    const float d = playback_.Duration();
    return d > 0 ? playback_.Time() / d : 0;
}

std::string ReplayScreen::Title() const {
    char clock[64];
    std::snprintf(clock, sizeof clock, "REPLAY  %.1f / %.1f s  %s", playback_.Time(),
                  playback_.Duration(), playback_.FreeCamera() ? "free camera" : "");
    return clock;
}

// Borrows the playback, which must outlive this clock. Position and pause state are saved before
// the rewind to the start, and the destructor puts them back; the speed stays as chosen. A frame
// rate below 1 counts as 1.
ReplayExportClock::ReplayExportClock(engine::ReplayPlayback& playback, int fps)
    : playback_(playback),
      fps_(std::max(fps, 1)),
      resume_(playback.Time()),
      wasPaused_(playback.Paused()) {
    playback_.Seek(0);
    playback_.SetPaused(false);
}

ReplayExportClock::~ReplayExportClock() {
    const float d = playback_.Duration();
    // Seek takes a fraction while the saved position is in seconds: 3 s of 12 s becomes 0.25.
    playback_.Seek(d > 0 ? resume_ / d : 0);
    playback_.SetPaused(wasPaused_);
}

bool ReplayExportClock::Next(std::vector<float>& audio) {
    if (done_) return false;
    // The first frame shows the start of the replay, so time moves only from the second one on.
    if (frames_ > 0) {
        playback_.Advance(1.0 / fps_);
        PlayDue(playback_, mixer_);
    }
    // The fraction left over is carried to the next frame, which keeps sound and picture together.
    // At 44100 samples a second and 24 fps, 1837.5 are due per frame, so the buffers alternate
    // between 1837 and 1838.
    samplesDue_ += static_cast<double>(kSampleRate) / fps_;
    const int n = static_cast<int>(samplesDue_);
    samplesDue_ -= n;
    // Two floats per sample, one for each stereo channel.
    audio.resize(static_cast<size_t>(n) * 2);
    mixer_.Render(audio.data(), n, playback_.Speed());
    ++frames_;
    // Noted after rendering, so the frame that reaches the end is still delivered and the next
    // call returns false.
    done_ = playback_.AtEnd();
    return true;
}

float ReplayExportClock::Progress() const {
    const float d = playback_.Duration();
    // An empty replay counts as complete here, whereas Fraction gives 0 for it.
    return d > 0 ? std::min(playback_.Time() / d, 1.f) : 1.f;
}
