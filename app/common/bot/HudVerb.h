#pragma once
// What the bot's interface verbs share: a short script of pointer steps (press a widget, tap a
// screen point, wait) played one step per frame through the real input path.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

class HudVerb {
public:
    explicit HudVerb(engine::Engine& engine) : engine_(engine) {}
    virtual ~HudVerb() = default;
    HudVerb(const HudVerb&) = delete;
    HudVerb& operator=(const HudVerb&) = delete;

    /// Starts the verb when it can act now; false leaves the pointer to the caller.
    virtual bool TryStart(std::mt19937& rng) = 0;
    /// Plays this frame's step (one a frame); false once the last one has run.
    bool Step();
    bool Running() const { return next_ < steps_.size(); }
    /// Stops the script, letting go of the pointer if a tap is half done.
    void Abort();

protected:
    /// One frame's input: returns true when the step is done (a wait may take several frames).
    using StepFn = std::function<bool()>;
    void Begin() {
        steps_.clear();
        next_ = 0;
    }
    /// Press and release on the middle of a showing widget (two frames).
    void PressWidget(engine::SceneObject* widget);
    /// Press and release at a screen point (two frames).
    void TapAt(std::function<engine::Vec2()> where);
    /// Waits `seconds` of real time.
    void Wait(double seconds);
    /// Runs `fn` once, in a frame of its own.
    void Do(std::function<void()> fn);

    engine::Engine& engine_;

private:
    std::vector<StepFn> steps_;
    size_t next_ = 0;
    bool pressed_ = false;
    engine::Vec2 pressedAt_;
};
