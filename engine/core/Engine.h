#pragma once
// The runtime: one per process (tests make one per test). It owns the scenes, the routine
// scheduler, the tweens and the clock, and runs the frame:
//   1. input  2. physics steps (FixedUpdate, world step, contact callbacks)
//   3. Start, Update  4. routines  5. tweens  6. LateUpdate  7. destruction, scene load
//   8. sound mixing
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace physics {
struct EnginePhysicsSettings;
}
class TweenManager;
class Input;
class AssetDatabase;
class AudioMixer;
class ReplayRecorder;

/// Settings of the runtime, validated when it is built.
struct EngineConfig {
    /// At most this many physics steps per frame; the rest of a long frame is dropped.
    int maxStepsPerFrame = 8;
    /// Assets folder; empty means the folder the app identity's assets variable names, else
    /// the source tree's assets/.
    std::string assetsRoot;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The live runtime; there must be one.
    static Engine& Current();
    static bool Exists();

    SceneManager& Scenes() { return *scenes_; }
    RoutineScheduler& Routines() { return *routines_; }
    TweenManager& Tweens() { return *tweens_; }
    Input& GetInput() { return *input_; }
    /// Continuations from other threads, run on the main thread each frame (shared so that a
    /// worker may outlive the engine without posting into freed memory).
    const std::shared_ptr<MainThreadQueue>& MainQueue() { return mainQueue_; }
    /// The sound mixer, rendered once a frame after everything else.
    AudioMixer& Audio() { return *audio_; }
    /// The recorder of the last seconds of what was drawn, captured at the end of every frame.
    ReplayRecorder& Replay() { return *replay_; }
    /// The asset database, indexed on first use.
    AssetDatabase& Assets();
    /// Physics settings of this runtime's worlds (gravity, layer collisions, world settings).
    physics::EnginePhysicsSettings& PhysicsSettings() { return *physics_; }

    /// Runs one frame that lasted `realSeconds` of real time.
    void Tick(double realSeconds);
    /// Runs frames of `frameSeconds` until `seconds` of real time have passed (virtual clock).
    void Advance(double seconds, double frameSeconds = 1.0 / 60.0);
    /// Runs `frames` frames of `frameSeconds` each.
    void StepFrames(int frames, double frameSeconds = 1.0 / 60.0);

    /// Wall-clock cost of the last frame's parts, for frame statistics.
    struct FrameTimings {
        double physicsMs = 0;  // physics steps with their FixedUpdate and callbacks
        double updateMs = 0;   // everything else of the frame
        int physicsSteps = 0;
        std::uint64_t allocations = 0;  // heap allocations made during the frame
        bool loadedScene = false;       // the frame ended with a scene load
    };
    const FrameTimings& LastFrameTimings() const { return timings_; }

    /// Destroys `object` once `delay` seconds of scaled time have passed.
    void DestroyLater(SceneObject* object, float delay);

private:
    EngineConfig config_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<physics::EnginePhysicsSettings> physics_;
    std::unique_ptr<AssetDatabase> assets_;
    std::shared_ptr<MainThreadQueue> mainQueue_ = std::make_shared<MainThreadQueue>();
    std::unique_ptr<AudioMixer> audio_;
    std::unique_ptr<ReplayRecorder> replay_;
    double accumulator_ = 0;
    FrameTimings timings_;
    FrameClock clock_;
    ScreenState screen_;
    struct Timed {
        Ref<SceneObject> object;
        double at;
    };
    std::vector<Timed> timedDestroys_;
};

}  // namespace engine
