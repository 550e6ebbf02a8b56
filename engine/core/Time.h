#pragma once
// Frame time as the game reads it. Each engine owns its clock (`FrameClock`) and its loop writes
// it; `Time` reads the live engine's clock (an idle one when no engine exists), so everything
// else only reads, except the time scale and the target frame rate.
namespace engine {

/// One engine's clock.
struct FrameClock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double realTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    bool inFixedStep = false;
    long frameCount = 0;
    bool inFrame = false;
    int targetFrameRate = 60;
    // Game seconds the next frame runs whatever its real length and the time scale (0: none).
    float stepOnce = 0;
};

class Time {
public:
    /// Scaled seconds of the current frame (or of the physics step while one runs).
    static float DeltaTime() {
        return clock_->inFixedStep ? clock_->fixedDeltaTime : clock_->deltaTime;
    }
    /// Real seconds of the current frame, ignoring the time scale.
    static float UnscaledDeltaTime() { return clock_->unscaledDeltaTime; }
    /// Scaled seconds since start (at the beginning of this frame).
    static double Now() { return clock_->time; }
    /// Real seconds since start.
    static double RealNow() { return clock_->realTime; }
    static float TimeScale() { return clock_->timeScale; }
    static void SetTimeScale(float scale) { clock_->timeScale = scale < 0 ? 0 : scale; }
    /// The next frame runs `seconds` of game time, whatever its real length and the time scale
    /// (a paused game's single step): physics, updates and tweens all see it.
    static void StepOnce(float seconds) { clock_->stepOnce = seconds > 0 ? seconds : 0; }
    /// A step asked for and not run yet.
    static bool StepPending() { return clock_->stepOnce > 0; }
    /// Length of one physics step (0.02 s).
    static float FixedDeltaTime() { return clock_->fixedDeltaTime; }
    static bool InFixedStep() { return clock_->inFixedStep; }
    static long FrameCount() { return clock_->frameCount; }
    /// Whether a frame is running (false between frames: start-up, tests).
    static bool InFrame() { return clock_->inFrame; }
    static int TargetFrameRate() { return clock_->targetFrameRate; }
    static void SetTargetFrameRate(int fps) { clock_->targetFrameRate = fps; }

private:
    friend class Engine;
    // The clock read before any engine exists and after the last one is gone.
    static inline FrameClock idle_;
    static inline FrameClock* clock_ = &idle_;
};

}  // namespace engine
