#pragma once
// Frame time as the game reads it. The engine loop writes it; everything else only reads,
// except the time scale and the target frame rate.
namespace engine {

class Time {
public:
    /// Scaled seconds of the current frame (or of the physics step while one runs).
    static float DeltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Real seconds of the current frame, ignoring the time scale.
    static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
    /// Scaled seconds since start (at the beginning of this frame).
    static double Now() { return time_; }
    /// Real seconds since start.
    static double RealNow() { return realTime_; }
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    /// Length of one physics step (0.02 s).
    static float FixedDeltaTime() { return fixedDeltaTime_; }
    static bool InFixedStep() { return inFixedStep_; }
    static long FrameCount() { return frameCount_; }
    /// Whether a frame is running (false between frames: start-up, tests).
    static bool InFrame() { return inFrame_; }
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    friend class Engine;
    static void Reset();

    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double realTime_ = 0;
    static inline float timeScale_ = 1;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline bool inFixedStep_ = false;
    static inline long frameCount_ = 0;
    static inline bool inFrame_ = false;
    static inline int targetFrameRate_ = 60;
};

}  // namespace engine
