/*
 * Runs the game one frame at a time and owns the systems a frame needs. Building an Engine points
 * the global clock and screen state at its own members, and destroying it points them back at the
 * idle ones. Tick scales the real time, spends it on fixed physics steps, then runs the per-frame
 * callbacks, destruction, scene loads, replay capture and sound in that order. Advance and
 * StepFrames just repeat Tick. The Component functions at the end reach the routine scheduler
 * through the current engine.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/EnginePhysicsSettings.h"
#include "engine/platform/AppIdentity.h"
#include "engine/platform/Screen.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config) : config_(config) {
    assert(!g_current && "only one Engine may exist at a time");
    // With a limit of 0 the loop in Tick would never run a physics step.
    if (config_.maxStepsPerFrame < 1) config_.maxStepsPerFrame = 1;
    g_current = this;
    Time::clock_ = &clock_;
    // Copy first, then redirect, so screen values set before the engine existed carry over.
    screen_ = *Screen::state_;
    Screen::state_ = &screen_;
    physics_ = std::make_unique<physics::EnginePhysicsSettings>();
    routines_ = std::make_unique<RoutineScheduler>();
    tweens_ = std::make_unique<TweenManager>();
    input_ = std::make_unique<Input>();
    audio_ = std::make_unique<AudioMixer>();
    replay_ = std::make_unique<ReplayRecorder>();
    audio_->SetStartHook(
        [](void* r, const AudioSource& s) { static_cast<ReplayRecorder*>(r)->SoundStarted(s); },
        replay_.get());
    scenes_ = std::make_unique<SceneManager>();
}

Engine::~Engine() {
    // Scenes first: their components may still stop routines and kill tweens.
    scenes_.reset();
    // replay_ is declared after audio_ and so destroyed before it; detaching here keeps the mixer
    // from holding a pointer to a dead recorder.
    audio_->SetStartHook(nullptr, nullptr);
    assets_.reset();
    tweens_.reset();
    routines_.reset();
    input_.reset();
    Time::clock_ = &Time::idle_;
    Screen::state_ = &Screen::idle_;
    // Cleared last, so components torn down above still find the engine.
    g_current = nullptr;
}

Engine& Engine::Current() {
    assert(g_current && "no Engine exists");
    return *g_current;
}

bool Engine::Exists() {
    return g_current != nullptr;
}

AssetDatabase& Engine::Assets() {
    if (!assets_) {
        std::string root = config_.assetsRoot;
        // The configured root wins, then the environment variable, then ASSETS_DIR. A variable
        // that is set but empty counts as unset.
        if (root.empty()) {
            const std::string& variable = AppIdentity::Current().assetsVariable;
            const char* env = variable.empty() ? nullptr : std::getenv(variable.c_str());
            root = env && *env ? env : ASSETS_DIR;
        }
        assets_ = std::make_unique<AssetDatabase>(root);
    }
    return *assets_;
}

void Engine::Tick(double realSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto frameStart = Clock::now();
    const AllocationScope frameAllocations;
    clock_.inFrame = true;
    if (realSeconds < 0) realSeconds = 0;
    float scaled = static_cast<float>(realSeconds) * clock_.timeScale;
    // A requested single step replaces the scaled time for one frame, even at time scale 0;
    // unscaledDeltaTime still reports the real time.
    if (clock_.stepOnce > 0) {
        scaled = clock_.stepOnce;
        clock_.stepOnce = 0;
    }
    clock_.unscaledDeltaTime = static_cast<float>(realSeconds);
    clock_.deltaTime = scaled;

    // 1. Input.
    input_->BeginFrame();

    // 2. Physics steps from scaled time.
    const auto physicsStart = Clock::now();
    accumulator_ += scaled;
    const double h = clock_.fixedDeltaTime;
    int steps = 0;
    // Whole steps are taken and the remainder waits for the next frame: 0.05 s at a step of 0.02
    // gives two steps and leaves 0.01. The small tolerance keeps rounding error from delaying a
    // step that is due.
    while (accumulator_ >= h - 1e-9 && steps < config_.maxStepsPerFrame) {
        accumulator_ -= h;
        ++steps;
        clock_.inFixedStep = true;
        scenes_->ForEach([&](Scene& s) {
            s.StartPending();
            s.FixedUpdate(static_cast<float>(h));
        });
        clock_.inFixedStep = false;
    }
    // Drops the backlog once the limit is hit, or a slow frame would burden the ones after it.
    // With a limit of 8 and a step of 0.02, a 1 s frame simulates 0.16 s and discards the other
    // 0.84.
    if (steps == config_.maxStepsPerFrame && accumulator_ >= h) accumulator_ = 0;
    const auto physicsEnd = Clock::now();

    // Time moves on before the frame's callbacks read it.
    clock_.time += scaled;
    clock_.realTime += realSeconds;

    // 3. Start and Update.
    scenes_->ForEach([](Scene& s) {
        s.StartPending();
        s.Update();
    });
    // 4. Continuations from other threads, then routines.
    mainQueue_->Drain();
    routines_->Tick();
    // 5. Tweens.
    tweens_->Advance(scaled, static_cast<float>(realSeconds));
    // 6. Late update.
    scenes_->ForEach([](Scene& s) { s.LateUpdate(); });

    // 7. End of frame: timed and deferred destruction, then a requested scene load.
    if (!timedDestroys_.empty()) {
        for (auto& t : timedDestroys_)
            if (t.at <= clock_.time + 1e-9)
                if (SceneObject* o = t.object.Get()) Destroy(o);
        // Uses the same tolerance as the loop above, so an entry is removed in the frame that
        // handles it. Entries whose object died earlier by other means go too.
        std::erase_if(timedDestroys_,
                      [this](const Timed& t) { return !t.object || t.at <= clock_.time + 1e-9; });
    }
    scenes_->ForEach([](Scene& s) { s.FlushDestroyed(); });
    timings_.loadedScene = scenes_->LoadPending();
    scenes_->ApplyPendingLoad();
    // What the frame draws, for the replay.
    replay_->Capture(*scenes_, realSeconds);
    // 8. Sound: the frame's worth of output from what plays now.
    audio_->Advance(realSeconds, clock_.timeScale);
    ++clock_.frameCount;
    clock_.inFrame = false;
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    timings_.physicsMs = ms(physicsEnd - physicsStart);
    timings_.updateMs = ms(Clock::now() - frameStart) - timings_.physicsMs;
    timings_.physicsSteps = steps;
    timings_.allocations = frameAllocations.Count();
}

void Engine::Advance(double seconds, double frameSeconds) {
    if (frameSeconds <= 0) frameSeconds = 1.0 / 60.0;
    // Rounds to the nearest frame count, since a quotient such as 59.999 would otherwise be cut to
    // 59.
    int frames = static_cast<int>(seconds / frameSeconds + 0.5);
    StepFrames(frames, frameSeconds);
}

void Engine::StepFrames(int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i) Tick(frameSeconds);
}

void Engine::DestroyLater(SceneObject* object, float delay) {
    // Stores the due time, not the remaining delay, and a Ref, so an object destroyed sooner
    // simply reads as missing.
    timedDestroys_.push_back({Ref<SceneObject>(object), Time::Now() + delay});
}

// Component routines live here to keep Component.h free of the scheduler's details.
RoutineHandle Component::StartRoutine(Routine routine) {
    // A component that is not live starts nothing and gets an empty handle.
    if (!live_) return {};
    return Engine::Current().Routines().Start(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    // Current needs a live engine, so stopping without one does nothing.
    if (Engine::Exists()) Engine::Current().Routines().Stop(handle);
}
void Component::StopAllRoutines() {
    if (Engine::Exists()) Engine::Current().Routines().StopAll(this);
}

namespace {
// `fn` is taken by value so that it lives in the coroutine's frame; a reference could dangle after
// the first wait.
Routine InvokeRoutine(std::function<void()> fn, float delay) {
    co_await WaitSeconds{delay};
    if (fn) fn();
}
Routine RepeatRoutine(std::function<void()> fn, float delay, float rate) {
    co_await WaitSeconds{delay};
    for (;;) {
        if (fn) fn();
        // Both branches suspend. A rate of 0 or less means once per frame; with no wait the loop
        // would never hand control back.
        if (rate <= 0)
            co_await WaitFrame{};
        else
            co_await WaitSeconds{rate};
    }
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, float delay) {
    return StartRoutine(InvokeRoutine(std::move(fn), delay));
}
RoutineHandle Component::InvokeRepeating(std::function<void()> fn, float delay, float rate) {
    return StartRoutine(RepeatRoutine(std::move(fn), delay, rate));
}

}  // namespace engine
