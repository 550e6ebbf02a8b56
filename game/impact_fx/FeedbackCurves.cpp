/*
 * Computes dust counts and shake strengths from plain numbers, with the caller supplying the time.
 * ShakeMix keeps its running shakes packed at the front of a fixed array and evaluates each one
 * through ShakeStrength.
 */
#include "game/impact_fx/FeedbackCurves.h"

#include <algorithm>
#include <cmath>

namespace impact_fx {

int DustCount(float hardness, int most) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(hardness >= kFaintestDust) || most <= 0) return 0;
    const float h = std::min(hardness, 1.f);
    // With `most` at 10, hardness 0.25 gives 5 puffs; the floor of 1 matters when a small `most`
    // would round to none.
    return std::max(1, static_cast<int>(std::lround(std::sqrt(h) * static_cast<float>(most))));
}

float ShakeStrength(float t, float peak, float duration) {
    if (!(t >= 0) || !(duration > 0) || t >= duration) return 0;
    // Halfway through, a peak of 4 is down to 1.
    const float left = 1 - t / duration;
    return peak * left * left;
}

void ShakeMix::Start(double now, float peak, float duration) {
    if (!(peak > 0) || !(duration > 0)) return;
    // Finished shakes leave first.
    int live = 0;
    // Compacts in place: `live` never passes `i`, so no unread entry is overwritten.
    for (int i = 0; i < count_; ++i)
        if (now - shakes_[i].start < shakes_[i].duration) shakes_[live++] = shakes_[i];
    count_ = live;
    if (count_ == kMax) {
        // Weakest means strength at `now`, not peak, so an old blast nearly faded out can go
        // before a fresh small hit.
        int weakest = 0;
        for (int i = 1; i < count_; ++i)
            if (ShakeStrength(static_cast<float>(now - shakes_[i].start), shakes_[i].peak,
                              shakes_[i].duration) <
                ShakeStrength(static_cast<float>(now - shakes_[weakest].start),
                              shakes_[weakest].peak, shakes_[weakest].duration))
                weakest = i;
        shakes_[weakest] = {now, peak, duration};
        return;
    }
    shakes_[count_++] = {now, peak, duration};
}

float ShakeMix::At(double now) const {
    float strongest = 0;
    for (int i = 0; i < count_; ++i)
        strongest = std::max(strongest, ShakeStrength(static_cast<float>(now - shakes_[i].start),
                                                      shakes_[i].peak, shakes_[i].duration));
    return strongest;
}

}  // namespace impact_fx
