#pragma once
// The timeline every tween shares. A tween waits `delay` seconds, then plays `loops` passes of
// `duration` seconds each (loops < 0: for ever). Seek moves the playhead along that timeline and
// lets the subclass write its state for the new position; value tweens write a value, sequences
// move the tweens inside them.
#include <cstdint>
#include <functional>

#include "core/Object.h"
#include "tween/Ease.h"
#include "tween/LoopType.h"

namespace engine {

class SequenceCore;

/// Runtime state of one tween, owned by the TweenManager or by the sequence it was added to.
/// Game code never keeps one: it keeps a Tween or Sequence handle, which finds it by id.
class TweenCore {
public:
    explicit TweenCore(double duration_) : duration(duration_ > 0 ? duration_ : 0) {}
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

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

    uint64_t id = 0;
    ObjectId target;
    double duration;
    double delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    EaseParams easeParams;
    bool realTime = false;
    bool paused = false;
    bool relative = false;
    SequenceCore* parent = nullptr;
    std::function<void()> onUpdate, onComplete, onKill;

    double elapsed = 0;     // playhead on this tween's timeline, delay included
    bool started = false;   // the delay ran out once and start values were read
    bool complete = false;  // playhead at the end of a finite timeline
    bool killed = false;
    bool lost = false;  // the target died: nothing more is written or called

protected:
    /// Reads start values; runs once, when the delay first runs out.
    virtual void Startup() {}
    /// Writes the state at `to` seconds into pass `pass`; the previous write was at `from`.
    virtual void Goto(double from, double to, long pass, bool fire);
    /// Runs just before OnComplete when the end is reached.
    virtual void Reached() {}
    /// Eased progress at `position` seconds into a pass: exactly 0 at the start, 1 at the end.
    float Eased(double position) const;

private:
    void Pass(long pass, double from, double to, bool fire);
    void EnterPass(long pass, bool forward);
    bool Stopped() const { return killed || lost; }
};

/// Slack for float frame times adding up to a little less than a round duration.
inline constexpr double kTweenEpsilon = 1e-6;

}  // namespace engine
