#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/SequenceCore.h"

namespace engine {

double TweenCore::Span() const {
    if (Endless()) return std::numeric_limits<double>::infinity();
    return delay + duration * std::max(loops, 1);
}

TweenCore& TweenCore::Root() {
    TweenCore* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

void TweenCore::Goto(double, double, long, bool) {}

float TweenCore::Eased(double position) const {
    if (duration <= 0 || position >= duration) return 1;
    if (position <= 0) return 0;
    return Evaluate(ease, static_cast<float>(position / duration), easeParams);
}

void TweenCore::Pass(long pass, double from, double to, bool fire) {
    // Odd yoyo passes run the same curve backwards.
    if (loopType == LoopType::Yoyo && pass % 2 == 1)
        Goto(duration - from, duration - to, pass, fire);
    else
        Goto(from, to, pass, fire);
}

void TweenCore::EnterPass(long pass, bool forward) {
    // Restart jumps between the end of one pass and the start of the next; yoyo passes join up.
    if (loopType == LoopType::Yoyo) return;
    if (forward)
        Goto(duration, 0, pass, false);
    else
        Goto(0, duration, pass, false);
}

void TweenCore::Seek(double time, bool fire) {
    if (Stopped()) return;
    if (TargetGone()) {
        lost = true;
        return;
    }
    const double span = Span();
    time = std::clamp(time, 0.0, span);
    if (time >= span - kTweenEpsilon) time = span;
    const double from = elapsed;
    const bool forward = time >= from;
    elapsed = time;
    if (!started) {
        if (!forward || time < delay - kTweenEpsilon) return;
        started = true;
        Startup();
        if (Stopped()) return;
    }

    // Pass index and position in it for a point of the timeline.
    const long passes = Endless() ? std::numeric_limits<long>::max() : std::max(loops, 1);
    auto locate = [&](double t, long& pass, double& pos) {
        t = std::max(0.0, t - delay);
        if (duration <= 0) {
            pass = passes - 1;
            pos = 0;
            return;
        }
        if (!Endless() && t >= duration * passes - kTweenEpsilon) {
            pass = passes - 1;
            pos = duration;
            return;
        }
        double q = t / duration;
        double nearest = std::round(q);
        if (std::fabs(q - nearest) * duration < kTweenEpsilon) q = nearest;
        pass = static_cast<long>(std::floor(q));
        pos = std::clamp((q - static_cast<double>(pass)) * duration, 0.0, duration);
    };
    long pf, pt;
    double xf, xt;
    locate(from, pf, xf);
    locate(time, pt, xt);

    if (pf == pt) {
        Pass(pf, xf, xt, fire);
    } else if (forward) {
        Pass(pf, xf, duration, fire);
        // Passes wholly inside one step are skipped but the last: only the final state shows.
        for (long p = std::max(pf + 1, pt - 1); p <= pt && !Stopped(); ++p) {
            EnterPass(p, true);
            if (!Stopped()) Pass(p, 0, p == pt ? xt : duration, fire);
        }
    } else {
        Pass(pf, xf, 0, fire);
        for (long p = std::min(pf - 1, pt + 1); p >= pt && !Stopped(); --p) {
            EnterPass(p, false);
            if (!Stopped()) Pass(p, duration, p == pt ? xt : 0, fire);
        }
    }
    if (Stopped()) return;

    if (fire && onUpdate) {
        onUpdate();
        // The callback may have killed, completed or rewound this tween; its word stands.
        if (Stopped() || elapsed != time) return;
    }
    const bool atEnd = !Endless() && time >= span;
    if (!atEnd) {
        complete = false;
    } else if (!complete) {
        complete = true;
        if (fire) {
            Reached();
            if (!Stopped() && onComplete) onComplete();
        }
    }
}

}  // namespace engine
