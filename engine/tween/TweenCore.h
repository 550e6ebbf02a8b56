#pragma once
// The timeline every tween shares. A tween waits `delay` seconds, then plays `loops` passes of
// `duration` seconds each (loops < 0: for ever). Seek moves the playhead along that timeline and
// lets the subclass write its state for the new position; value tweens write a value, sequences
// move the tweens inside them.
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenFunction.h"

namespace engine {

class SequenceCore;

/// Everything a tween's settings and playhead hold, with the values a fresh tween starts from;
/// the manager puts a recycled tween back to these in one assignment.
struct TweenState {
    uint64_t id = 0;  // 0 while the tween is not registered with the manager
    ObjectId target;
    double duration = 0;
    double delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    EaseParams easeParams;
    bool realTime = false;
    bool paused = false;
    bool relative = false;
    SequenceCore* parent = nullptr;
    TweenFunction<void()> onUpdate, onComplete, onKill;

    double elapsed = 0;     // playhead on this tween's timeline, delay included
    bool started = false;   // the delay ran out once and start values were read
    bool complete = false;  // playhead at the end of a finite timeline
    bool killed = false;
    bool lost = false;  // the target died: nothing more is written or called
};

/// Runtime state of one tween, owned by the TweenManager's pool and lent to whoever starts a
/// tween of its type; a sequence holding it only points at it. Game code never keeps one: it
/// keeps a Tween or Sequence handle, which finds it by id (and never finds a later user of the
/// same storage).
class TweenCore : public TweenState {
public:
    TweenCore() = default;
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    /// Sets the length of one pass (negative counts as zero).
    void SetDuration(double seconds) { duration = seconds > 0 ? seconds : 0; }
    /// Loops for ever (a zero-length tween never does: it would never end).
    bool Endless() const { return loops < 0 && duration > 0; }
    /// Delay plus every pass; infinity when endless.
    double Span() const;
    /// The target was set and has been destroyed since.
    bool TargetGone() const { return target != ObjectId{} && !ObjectRegistry::Find(target); }
    /// The outermost sequence holding this tween, or the tween itself.
    TweenCore& Root();

    /// Moves the playhead to `time` seconds on this tween's timeline and writes the state there.
    /// With `fire`, runs OnUpdate and, on reaching the end going forwards, OnComplete. Does
    /// nothing once the tween is killed or its target is gone (then `lost` is set).
    void Seek(double time, bool fire);

    /// Back to a fresh tween's state, dropping callbacks and what they captured; buffers keep
    /// their capacity for the next user.
    void Recycle() {
        Clear();
        static_cast<TweenState&>(*this) = TweenState{};
    }

protected:
    /// Drops what the subclass holds for one use (callables, targets, contents).
    virtual void Clear() {}
    /// Reads start values; runs once, when the delay first runs out.
    virtual void Startup() {}
    /// Writes the state at `to` seconds into pass `pass`; the previous write was at `from`.
    virtual void Goto(double from, double to, long pass, bool fire);
    /// Runs just before OnComplete when the end is reached.
    virtual void Reached() {}
    /// Eased progress at `position` seconds into a pass: exactly 0 at the start, 1 at the end.
    float Eased(double position) const;

private:
    friend class TweenManager;
    void Pass(long pass, double from, double to, bool fire);
    void EnterPass(long pass, bool forward);
    bool Stopped() const { return killed || lost; }

    uint32_t slot_ = 0;  // index in the manager's storage, for life
    uint16_t pool_ = 0;  // the manager's free list of this type
};

/// Slack for float frame times adding up to a little less than a round duration.
inline constexpr double kTweenEpsilon = 1e-6;

}  // namespace engine
