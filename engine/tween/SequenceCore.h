#pragma once
// A tween made of other tweens and callbacks placed on one timeline. What is added belongs to the
// sequence (the manager releases it with the sequence); those tweens no longer run on their own
// and move only as the sequence moves.
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine {

/// Runtime state of a sequence (see Sequence for the handle game code uses).
class SequenceCore final : public TweenCore {
public:
    /// Readies a fresh or recycled sequence: empty, with a linear ease.
    void Setup() { ease = Ease::Linear; }

    /// Contents may change only until the sequence first moves, and not once it is nested.
    bool Editable() const { return !started && elapsed == 0 && !parent && !killed; }
    /// Places `tween` to start `at` seconds into the sequence.
    void Insert(double at, TweenCore& tween);
    /// Places `tween` at the current end.
    void Append(TweenCore& tween) { Insert(length_, tween); }
    /// Places `tween` where the last added tween starts, to run alongside it.
    void Join(TweenCore& tween) { Insert(lastStart_, tween); }
    void InsertCallback(double at, TweenFunction<void()> fn);
    void AppendCallback(TweenFunction<void()> fn) { InsertCallback(length_, std::move(fn)); }
    /// Adds empty time at the end.
    void AppendInterval(double seconds);
    /// Adds empty time at the start, pushing everything added so far later.
    void PrependInterval(double seconds);

    /// Runs `fn` on every tween inside, nested sequences' contents included.
    template <class Fn>
    void ForEachChild(Fn&& fn) {
        for (Item& it : items_) {
            if (!it.tween) continue;
            fn(*it.tween);
            if (auto* seq = dynamic_cast<SequenceCore*>(it.tween)) seq->ForEachChild(fn);
        }
    }
    /// Runs `fn` on the tweens placed directly in this sequence.
    template <class Fn>
    void ForEachDirectChild(Fn&& fn) {
        for (Item& it : items_)
            if (it.tween) fn(*it.tween);
    }

protected:
    void Clear() override;
    void Startup() override;
    void Goto(double from, double to, long pass, bool fire) override;

private:
    struct Item {
        double at = 0;
        TweenCore* tween = nullptr;  // null for a callback
        TweenFunction<void()> callback;
        bool fired = false;
    };
    double Local(double position) const;

    std::vector<Item> items_;  // cleared, not freed, when the sequence is recycled
    double length_ = 0;
    double lastStart_ = 0;
};

}  // namespace engine
