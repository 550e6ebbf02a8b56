#pragma once
// A tween made of other tweens and callbacks placed on one timeline. The sequence owns what is
// added to it; those tweens no longer run on their own and move only as the sequence moves.
#include <functional>
#include <memory>
#include <vector>

#include "tween/TweenCore.h"

namespace engine {

/// Runtime state of a sequence (see Sequence for the handle game code uses).
class SequenceCore final : public TweenCore {
public:
    SequenceCore() : TweenCore(0) { ease = Ease::Linear; }

    /// Contents may change only until the sequence first moves, and not once it is nested.
    bool Editable() const { return !started && elapsed == 0 && !parent && !killed; }
    /// Places `tween` to start `at` seconds into the sequence.
    void Insert(double at, std::unique_ptr<TweenCore> tween);
    /// Places `tween` at the current end.
    void Append(std::unique_ptr<TweenCore> tween) { Insert(length_, std::move(tween)); }
    /// Places `tween` where the last added tween starts, to run alongside it.
    void Join(std::unique_ptr<TweenCore> tween) { Insert(lastStart_, std::move(tween)); }
    void InsertCallback(double at, std::function<void()> fn);
    void AppendCallback(std::function<void()> fn) { InsertCallback(length_, std::move(fn)); }
    /// Adds empty time at the end.
    void AppendInterval(double seconds);
    /// Adds empty time at the start, pushing everything added so far later.
    void PrependInterval(double seconds);

    /// Runs `fn` on every tween inside, nested sequences' contents included.
    void ForEachChild(const std::function<void(TweenCore&)>& fn);

protected:
    void Startup() override;
    void Goto(double from, double to, long pass, bool fire) override;

private:
    struct Item {
        double at = 0;
        std::unique_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
        bool fired = false;
    };
    double Local(double position) const;

    std::vector<Item> items_;
    double length_ = 0;
    double lastStart_ = 0;
};

}  // namespace engine
