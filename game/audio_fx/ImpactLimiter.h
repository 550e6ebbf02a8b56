#pragma once
// Chooses which of a physics step's impacts are heard, so a pile of bodies landing at once makes
// a few clear hits instead of a roar: at most `maxImpacts` at once, after which the budget comes
// back at `maxImpacts` per `window` seconds (a bucket: a pile that keeps tumbling is heard as a
// steady patter, never more than maxImpacts + maxImpacts * t / window in any t seconds); at most
// one per body (a ragdoll counts as one body) within `bodyInterval` seconds; within a step, the
// loudest first. Fixed storage: nothing here allocates after construction.
#include <array>
#include <cstdint>

#include "engine/math/Vec3.h"
#include "game/audio_fx/ImpactSurface.h"

namespace engine {
class Collider;
}

class ImpactLimiter {
public:
    /// Kept at once while a step is chosen; the most a step can play.
    static constexpr int kMaxChosen = 16;
    /// Plays remembered for the per-body interval.
    static constexpr int kMaxRecent = 128;

    struct Settings {
        /// Impacts heard at once (1 to kMaxChosen), and the seconds in which as many more are
        /// allowed.
        int maxImpacts = 6;
        float window = 0.25f;
        /// Seconds before the same body is heard again.
        float bodyInterval = 0.2f;
    };

    /// One impact offered for a step. Keys name the bodies involved (0: a static or unknown one,
    /// which is never limited).
    struct Impact {
        uint64_t keyA = 0;
        uint64_t keyB = 0;
        float impulse = 0;
        ImpactKind kind = ImpactKind::Prop;
        engine::Vec3 point;
        /// The two colliders, valid during the step that made the impact.
        engine::Collider* colliderA = nullptr;
        engine::Collider* colliderB = nullptr;
    };

    /// New settings; the budget starts full.
    void SetSettings(const Settings& settings);
    const Settings& GetSettings() const { return settings_; }

    /// Starts choosing among the impacts of the step at `now` (seconds, never going back).
    void Begin(double now);
    /// Whether an impact this hard could still be chosen in this step; lets the caller skip the
    /// lookups that make an Impact for the rest.
    bool WouldTake(float impulse) const;
    /// Offers an impact; it is kept when its bodies are free and it is among the loudest the
    /// budget leaves room for (one per body: the louder of two on the same body stays).
    void Offer(const Impact& impact);
    /// The impacts kept, loudest first.
    int ChosenCount() const { return chosen_; }
    const Impact& Chosen(int i) const { return kept_[static_cast<size_t>(i)]; }
    /// Records that `impact` was played at the step's time; it spends one of the budget.
    void Played(const Impact& impact);
    /// Impacts that may be played now (as of the last Begin, less those played since).
    int Available() const;

private:
    bool Recent(uint64_t key) const;
    int Budget() const;

    struct Play {
        double at = -1e9;
        uint64_t keyA = 0;
        uint64_t keyB = 0;
    };
    Settings settings_;
    std::array<Impact, kMaxChosen> kept_{};
    std::array<Play, kMaxRecent> recent_{};
    int next_ = 0;  // where the next play is written in recent_
    int chosen_ = 0;
    double tokens_ = 0;  // the budget, refilled by time and spent by plays
    double now_ = 0;
    bool started_ = false;
};
