#include "engine/tween/SequenceCore.h"

#include <algorithm>
#include <utility>

namespace engine {

void SequenceCore::Insert(double at, TweenCore& tween) {
    at = std::max(at, 0.0);
    tween.parent = this;
    // A sequence must end, so what it holds must end too.
    if (tween.loops < 0) tween.loops = 1;
    length_ = std::max(length_, at + tween.Span());
    duration = length_;
    lastStart_ = at;
    items_.push_back({at, &tween, {}, false});
}

void SequenceCore::InsertCallback(double at, TweenFunction<void()> fn) {
    at = std::max(at, 0.0);
    length_ = std::max(length_, at);
    duration = length_;
    items_.push_back({at, nullptr, std::move(fn), false});
}

void SequenceCore::Clear() {
    items_.clear();
    length_ = 0;
    lastStart_ = 0;
}

void SequenceCore::AppendInterval(double seconds) {
    length_ += std::max(seconds, 0.0);
    duration = length_;
}

void SequenceCore::PrependInterval(double seconds) {
    seconds = std::max(seconds, 0.0);
    for (Item& it : items_) it.at += seconds;
    lastStart_ += seconds;
    length_ += seconds;
    duration = length_;
}

void SequenceCore::Startup() {
    // Time order, insertion order among equals; lengths again in case a child changed its
    // loops after it was added. An insertion sort: stable without std::stable_sort's scratch
    // buffer, and sequences are short and mostly in order already.
    for (size_t i = 1; i < items_.size(); ++i) {
        for (size_t j = i; j > 0 && items_[j].at < items_[j - 1].at; --j)
            std::swap(items_[j], items_[j - 1]);
    }
    for (const Item& it : items_)
        if (it.tween) length_ = std::max(length_, it.at + it.tween->Span());
    duration = length_;
}

double SequenceCore::Local(double position) const {
    if (ease == Ease::Linear) return position;
    return duration * Eased(position);
}

void SequenceCore::Goto(double from, double to, long, bool fire) {
    const double a = Local(from), b = Local(to);
    if (b >= a) {
        // Forwards: callbacks fire once per forward crossing, tweens move in time order.
        for (Item& it : items_) {
            if (!it.tween) {
                if (!it.fired && it.at <= b + kTweenEpsilon) {
                    it.fired = true;
                    if (fire && it.callback) it.callback();
                    if (killed || lost) return;
                }
                continue;
            }
            TweenCore& t = *it.tween;
            if (t.lost || (b < it.at - kTweenEpsilon && t.elapsed == 0)) continue;
            double local = std::clamp(b - it.at, 0.0, t.Span());
            if (t.started && local == t.elapsed) continue;
            t.Seek(local, fire);
            if (killed || lost) return;
        }
    } else {
        // Backwards (yoyo, restart, rewind): undo in reverse so earlier tweens have the last
        // word on anything they share; callbacks passed over may fire again later.
        for (size_t i = items_.size(); i-- > 0;) {
            Item& it = items_[i];
            if (!it.tween) {
                if (it.at >= b - kTweenEpsilon) it.fired = false;
                continue;
            }
            TweenCore& t = *it.tween;
            if (t.lost || (!t.started && t.elapsed == 0)) continue;
            double local = std::clamp(b - it.at, 0.0, t.Span());
            if (local == t.elapsed) continue;
            t.Seek(local, fire);
            if (killed || lost) return;
        }
    }
}

}  // namespace engine
