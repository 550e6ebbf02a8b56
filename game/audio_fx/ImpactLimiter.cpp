/*
 * Picks the loudest impacts of a step within a budget that refills over time. A step runs Begin,
 * then Offer for its impacts, then Played for those really played. kept_ stays sorted from loudest
 * to quietest, which both WouldTake and Offer rely on. Only Played spends the budget or records a
 * body as recently heard.
 */
#include "game/audio_fx/ImpactLimiter.h"

#include <algorithm>
#include <cmath>

namespace {
// Float noise on step times (n * 0.02 in doubles) must not hold a play back by a whole step.
constexpr double kTimeSlack = 1e-6;

bool SharesBody(const ImpactLimiter::Impact& a, const ImpactLimiter::Impact& b) {
    auto same = [](uint64_t x, uint64_t y) { return x != 0 && x == y; };
    return same(a.keyA, b.keyA) || same(a.keyA, b.keyB) || same(a.keyB, b.keyA) ||
           same(a.keyB, b.keyB);
}
}  // namespace

void ImpactLimiter::SetSettings(const Settings& settings) {
    settings_ = settings;
    tokens_ = settings.maxImpacts;
    // The next Begin then skips the refill, so time that passed under the old settings adds
    // nothing.
    started_ = false;
}

void ImpactLimiter::Begin(double now) {
    // With 6 impacts per 0.25 s, a step of 0.02 s adds 0.02 * 6 / 0.25 = 0.48, and the total is
    // capped at 6.
    if (started_ && now > now_ && settings_.window > 0)
        tokens_ = std::min<double>(
            settings_.maxImpacts, tokens_ + (now - now_) * settings_.maxImpacts / settings_.window);
    started_ = true;
    now_ = now;
    chosen_ = 0;
}

int ImpactLimiter::Available() const {
    return static_cast<int>(std::floor(tokens_ + kTimeSlack));
}

int ImpactLimiter::Budget() const {
    return std::min(Available(), kMaxChosen);
}

bool ImpactLimiter::Recent(uint64_t key) const {
    if (key == 0) return false;
    for (const Play& p : recent_)
        if ((p.keyA == key || p.keyB == key) && now_ - p.at < settings_.bodyInterval - kTimeSlack)
            return true;
    return false;
}

bool ImpactLimiter::WouldTake(float impulse) const {
    const int budget = Budget();
    if (budget <= 0) return false;
    // The last kept entry is the quietest; an equal impulse does not displace it.
    return chosen_ < budget || impulse > kept_[static_cast<size_t>(chosen_ - 1)].impulse;
}

void ImpactLimiter::Offer(const Impact& impact) {
    if (!WouldTake(impact.impulse) || Recent(impact.keyA) || Recent(impact.keyB)) return;
    // One impact per body in a step: a louder one already kept wins, quieter ones give way.
    for (int i = 0; i < chosen_; ++i)
        if (SharesBody(kept_[static_cast<size_t>(i)], impact) &&
            kept_[static_cast<size_t>(i)].impulse >= impact.impulse)
            return;
    // Closes the gaps left by quieter impacts on the same bodies without disturbing the order.
    int kept = 0;
    for (int i = 0; i < chosen_; ++i)
        if (!SharesBody(kept_[static_cast<size_t>(i)], impact))
            kept_[static_cast<size_t>(kept++)] = kept_[static_cast<size_t>(i)];
    chosen_ = kept;
    if (chosen_ == Budget()) --chosen_;  // the quietest leaves (WouldTake said this one is louder)
    // Inserts by impulse: offering 7 to a kept 9 and 5 shifts the 5 and gives 9, 7, 5.
    int at = chosen_;
    for (; at > 0 && kept_[static_cast<size_t>(at - 1)].impulse < impact.impulse; --at)
        kept_[static_cast<size_t>(at)] = kept_[static_cast<size_t>(at - 1)];
    kept_[static_cast<size_t>(at)] = impact;
    ++chosen_;
}

// Call this after the step's offers, because it lowers the budget that Offer compares with
// chosen_. recent_ is a ring, so the 129th play overwrites the first.
void ImpactLimiter::Played(const Impact& impact) {
    recent_[static_cast<size_t>(next_)] = {now_, impact.keyA, impact.keyB};
    next_ = (next_ + 1) % kMaxRecent;
    tokens_ = std::max(0.0, tokens_ - 1);
}
