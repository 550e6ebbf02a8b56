#pragma once
// Replay mode, the same in every app that draws: the recording played while the game waits (no
// frame of the game runs), with its controls along the bottom: the scrub bar with a mark at every
// death (a tap on a mark jumps to a second before it), 0.25x / 0.5x / 1x, Play/Pause, "Level
// camera", "Save video" and "Back". Dragging elsewhere orbits the free camera around the action, a
// wheel or a pinch zooms. Sounds replay at their times through the game's mixer (a mixer of the
// replay's own, so the game's voices stay where they were), pitched with the speed. The app feeds
// it the pointer, draws what it lays out and writes the video; the session owns it.
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/replay/ReplayPlayback.h"

namespace engine {
class AudioDevice;
}

class ReplayScreen {
public:
    enum Action { kBack, kQuarter, kHalf, kFull, kPause, kLevelCamera, kSaveVideo };
    /// A control, in drawable pixels from the bottom-left.
    struct Button {
        float x, y, w, h;
        const char* label;
        Action action;
        bool on;  // the speed or camera in use
    };
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
    };

    /// Plays `recorder`'s frames from the start; sounds go to `audio` (null: silent) at the
    /// game's listener volume `volume`.
    ReplayScreen(const engine::ReplayRecorder& recorder, engine::AudioDevice* audio, float volume);

    /// The controls for a `width` x `height` drawable; every call below uses the last layout.
    void Layout(int width, int height);
    /// The pointer, in drawable pixels from the bottom-left: a press on a button presses it, on a
    /// death mark jumps before it, on the scrub bar scrubs; elsewhere a drag orbits.
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp();
    /// Below 1 nearer (the wheel, a pinch).
    void Zoom(float factor);
    /// Moves the replay on by `realSeconds` and plays the sounds it passed.
    void Advance(double realSeconds);

    const std::vector<Button>& Buttons() const { return buttons_; }
    /// The scrub bar's track (its handle and marks stand on it).
    Rect Scrub() const { return scrub_; }
    /// The death marks' x, in drawable pixels, and how wide a mark is drawn.
    const std::vector<float>& MarkX() const { return markX_; }
    float MarkWidth() const { return scrub_.h * 0.35f; }
    /// How far the clock is, 0..1.
    float Fraction() const;
    /// The top line: "REPLAY  t / d s" and whether the free camera is on.
    std::string Title() const;
    /// Interface scale for text and margins (1 on a 540 x 960 drawable).
    float Unit() const { return unit_; }

    /// "Back" was pressed: the game goes on from where it was.
    bool Finished() const { return finished_; }
    /// "Save video" was pressed since the last call.
    bool TakeExportRequest() {
        const bool r = exportRequested_;
        exportRequested_ = false;
        return r;
    }
    /// A line for the player after an export (where the file went, or why it did not).
    const std::string& Message() const { return message_; }
    void SetMessage(std::string m) { message_ = std::move(m); }
    engine::ReplayPlayback& Playback() { return playback_; }
    const engine::ReplayPlayback& Playback() const { return playback_; }

private:
    void Press(Action action);
    bool InScrub(float x, float y) const;
    int MarkAt(float x, float y) const;
    void PlaySounds();

    engine::ReplayPlayback playback_;
    engine::AudioDevice* audio_;
    engine::AudioMixer mixer_;
    std::vector<float> mix_;
    std::vector<Button> buttons_;
    std::vector<float> markX_;
    Rect scrub_;
    float unit_ = 1;
    bool scrubbing_ = false, orbiting_ = false;
    float lastX_ = 0, lastY_ = 0;
    bool finished_ = false, exportRequested_ = false;
    std::string message_;
};

/// A replay written out as a video, frame by frame at `fps`: each Step moves the clock on one
/// video frame and mixes that frame's sound offline (the recorded sound events through a mixer of
/// its own, pitched with the speed) into 48 kHz stereo. The replay plays from its start at its
/// speed and camera, and stands where it was afterwards.
class ReplayExportClock {
public:
    static constexpr int kSampleRate = engine::AudioMixer::kSampleRate;
    ReplayExportClock(engine::ReplayPlayback& playback, int fps);
    ~ReplayExportClock();
    ReplayExportClock(const ReplayExportClock&) = delete;
    ReplayExportClock& operator=(const ReplayExportClock&) = delete;

    /// The frame to draw now is the playback's; false once the last one was given. `audio` gets
    /// the sound that goes with it (interleaved stereo, `AudioFrames()` frames long).
    bool Next(std::vector<float>& audio);
    /// 0..1 of the way.
    float Progress() const;
    int Fps() const { return fps_; }
    /// Video frames given so far.
    int Frames() const { return frames_; }

private:
    engine::ReplayPlayback& playback_;
    engine::AudioMixer mixer_;
    int fps_;
    int frames_ = 0;
    double samplesDue_ = 0;
    bool done_ = false;
    float resume_;
    bool wasPaused_;
};
