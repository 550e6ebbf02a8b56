#pragma once
// Watching a recording: a clock over the replay at 1, 0.5 or 0.25 times its speed, pause, a scrub
// position, the deaths marked on it, the sounds whose start the clock passed, and a free camera
// that orbits the action.
// It only reads the recorder: the game is not run or touched while it plays.
#include <vector>

#include "engine/replay/ReplayRecorder.h"

namespace engine {

class ReplayPlayback {
public:
    /// Starts at the recording's beginning, at full speed, with the level's camera.
    explicit ReplayPlayback(const ReplayRecorder& recorder);

    /// Moves the clock on by `realSeconds` times the speed (nothing while paused); stops at the
    /// end.
    void Advance(double realSeconds);
    /// 1, 0.5 or 0.25 (other values are clamped to that range).
    void SetSpeed(float speed);
    float Speed() const { return speed_; }
    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }
    /// Jumps to `fraction` (0..1) of the recording; sounds are not replayed for the jump.
    void Seek(float fraction);
    /// Seconds into the replay of each death recorded, in time order.
    const std::vector<float>& Deaths() const { return deaths_; }
    /// Jumps to one second before death `i` (the run-up to it); sounds are not replayed.
    void JumpToDeath(int i);
    /// How far before a death JumpToDeath lands.
    static constexpr float kBeforeDeath = 1;
    /// Seconds into the replay and its length.
    float Time() const { return time_; }
    float Duration() const { return recorder_.Duration(); }
    bool AtEnd() const { return time_ >= Duration(); }

    /// The frame at the clock, decoded.
    const ReplayReader& Frame() const { return reader_; }
    /// Sounds started in the frames the last Advance passed.
    const std::vector<ReplaySound>& DueSounds() const { return due_; }

    /// Free camera: turns around the action by degrees (yaw, pitch), from the current view.
    void Orbit(float yawDegrees, float pitchDegrees);
    /// Free camera: multiplies the distance to the action (below 1 nearer).
    void Zoom(float factor);
    /// Back to the level's own camera.
    void UseLevelCamera() { free_ = false; }
    bool FreeCamera() const { return free_; }
    /// The view to draw: the recorded camera, or the free camera.
    ReplayCamera View() const;

private:
    void ReadAtClock();
    void StartFree();
    const ReplayRecorder& recorder_;
    ReplayReader reader_;
    std::vector<ReplaySound> due_, frameSounds_;
    std::vector<float> deaths_;
    float time_ = 0, speed_ = 1;
    bool paused_ = false;
    bool free_ = false;
    Vec3 target_;
    float yaw_ = 0, pitch_ = 20, distance_ = 8;
};

}  // namespace engine
