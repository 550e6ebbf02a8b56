#pragma once
#include <cstdint>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenFunction.h"

namespace engine {

class SequenceCore;

/// Handle to a sequence (Tweens::Sequence()): tweens and callbacks on one timeline, played as
/// one tween with its own delay, loops, ease and time mode. Build it in the frame it is made,
/// before it first moves; tweens added to it must not have moved either. They then belong to
/// it: their own time mode and pause are ignored, Tweens::Kill(target) no longer matches them,
/// and a tween whose target dies is skipped while the rest plays on.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(uint64_t id) : TweenControls(id) {}

    /// Adds `tween` at the end.
    Sequence Append(const Tween& tween) const;
    /// Adds `tween` to start with the last tween added.
    Sequence Join(const Tween& tween) const;
    /// Adds `tween` to start `at` seconds into the sequence.
    Sequence Insert(float at, const Tween& tween) const;
    /// Adds empty time at the end.
    Sequence AppendInterval(float seconds) const;
    /// Adds empty time at the start, moving everything added so far later.
    Sequence PrependInterval(float seconds) const;
    /// Calls `fn` when the playhead reaches the current end.
    Sequence AppendCallback(TweenFunction<void()> fn) const;
    /// Calls `fn` when the playhead reaches `at` seconds.
    Sequence InsertCallback(float at, TweenFunction<void()> fn) const;

    /// The sequence as a plain tween handle (to nest it or keep it with other tweens).
    operator Tween() const { return Tween(id_); }

private:
    SequenceCore* Editable() const;
};

}  // namespace engine
