#pragma once
// The fluent settings and controls shared by Tween and Sequence handles. Every call is safe on
// an empty handle or one whose tween is gone: it does nothing (queries answer false).
#include <algorithm>
#include <utility>

#include "engine/core/Object.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenFunction.h"
#include "engine/tween/TweenManager.h"

namespace engine {

template <class Self>
class TweenControls {
public:
    /// Curve of each pass; tweens default to OutQuad, sequences to Linear.
    Self SetEase(Ease ease) const {
        if (TweenCore* c = Core()) c->ease = ease;
        return Me();
    }
    /// With the overshoot of a Back ease (default 1.70158) or the amplitude of an Elastic one.
    Self SetEase(Ease ease, float overshootOrAmplitude) const {
        if (TweenCore* c = Core()) {
            c->ease = ease;
            c->easeParams.overshoot = c->easeParams.amplitude = overshootOrAmplitude;
        }
        return Me();
    }
    /// Elastic ease with its amplitude and period.
    Self SetEase(Ease ease, float amplitude, float period) const {
        if (TweenCore* c = Core()) {
            c->ease = ease;
            c->easeParams.amplitude = amplitude;
            c->easeParams.period = period;
        }
        return Me();
    }
    /// Plays `loops` passes (-1: for ever; inside a sequence, once). Set before adding it to one.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
        if (TweenCore* c = Core()) {
            c->loops = loops < 0 ? (c->parent ? 1 : -1) : std::max(loops, 1);
            c->loopType = type;
        }
        return Me();
    }
    /// Waits `seconds` before the first pass; only before the tween has moved.
    Self SetDelay(float seconds) const {
        if (TweenCore* c = Core(); c && c->elapsed == 0) c->delay = std::max(seconds, 0.f);
        return Me();
    }
    /// Runs on real time, ignoring the time scale (scaled game time by default).
    Self SetUpdate(bool ignoreTimeScale) const {
        if (TweenCore* c = Core()) c->realTime = ignoreTimeScale;
        return Me();
    }
    /// Treats the end value as a change from the start value; only before the tween starts.
    Self SetRelative(bool relative = true) const {
        if (TweenCore* c = Core(); c && !c->started) c->relative = relative;
        return Me();
    }
    /// What Tweens::Kill(target) matches; once it is destroyed the tween is dropped silently.
    Self SetTarget(const Object* target) const {
        if (TweenCore* c = Core()) c->target = target ? target->Id() : ObjectId{};
        return Me();
    }
    /// Runs after each step that wrote a value.
    Self OnUpdate(TweenFunction<void()> fn) const {
        if (TweenCore* c = Core()) c->onUpdate = std::move(fn);
        return Me();
    }
    /// Runs once the end is reached (each forward pass of an enclosing sequence, when nested).
    Self OnComplete(TweenFunction<void()> fn) const {
        if (TweenCore* c = Core()) c->onComplete = std::move(fn);
        return Me();
    }
    /// Runs when the tween dies by kill or completion; not when its target was destroyed.
    Self OnKill(TweenFunction<void()> fn) const {
        if (TweenCore* c = Core()) c->onKill = std::move(fn);
        return Me();
    }

    /// Stops the tween for good; with `complete`, first sends it to its end (OnComplete runs).
    void Kill(bool complete = false) const {
        if (TweenManager* m = TweenManager::Live()) m->Kill(id_, complete);
    }
    /// Sends a finite tween to its end, runs OnComplete and kills it; endless ones are untouched.
    void Complete() const {
        if (TweenManager* m = TweenManager::Live()) m->Complete(id_);
    }
    /// Puts the tween back at its start (values written, no callbacks) and pauses it.
    void Rewind() const {
        if (TweenManager* m = TweenManager::Live()) m->Rewind(id_);
    }
    void Pause() const {
        if (TweenManager* m = TweenManager::Live()) m->SetPaused(id_, true);
    }
    void Play() const {
        if (TweenManager* m = TweenManager::Live()) m->SetPaused(id_, false);
    }

    /// Not yet killed or completed.
    bool IsActive() const { return Core() != nullptr; }
    /// Active and not paused (a tween waiting out its delay counts as playing).
    bool IsPlaying() const {
        TweenCore* c = Core();
        return c && !c->Root().paused;
    }
    /// Seconds played so far, delay included.
    float Elapsed() const {
        TweenCore* c = Core();
        return c ? static_cast<float>(c->elapsed) : 0.f;
    }
    uint64_t Id() const { return id_; }
    explicit operator bool() const { return IsActive(); }

protected:
    TweenControls() = default;
    explicit TweenControls(uint64_t id) : id_(id) {}
    TweenCore* Core() const {
        TweenManager* m = id_ ? TweenManager::Live() : nullptr;
        return m ? m->Find(id_) : nullptr;
    }
    Self Me() const { return static_cast<const Self&>(*this); }

    uint64_t id_ = 0;
};

}  // namespace engine
