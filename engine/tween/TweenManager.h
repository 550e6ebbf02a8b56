#pragma once
// Owner of every running tween; the engine advances it once per frame (step 5, after routines,
// before LateUpdate). Game code goes through the Tweens facade and the Tween/Sequence handles;
// this class is what they talk to.
//
// Walks tolerate change: tweens made during a walk (in a callback) first move in the next
// Advance, and a tween killed during a walk (even from its own callback) is only marked; the
// memory is released when the outermost walk or call returns.
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "core/Object.h"
#include "tween/TweenCore.h"

namespace engine {

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Advances scaled tweens by `scaled` seconds and real-time tweens by `unscaled` seconds.
    void Advance(float scaled, float unscaled);

    /// Takes a new tween; it first moves in the next Advance. Returns its id (never reused).
    uint64_t Add(std::unique_ptr<TweenCore> tween);
    /// The live tween with this id, nested ones included; null once it is gone.
    TweenCore* Find(uint64_t id) const;
    /// Hands a top-level tween over to a sequence. Null, with a warning, when it has started
    /// moving, already belongs to a sequence or is gone.
    std::unique_ptr<TweenCore> Detach(uint64_t id);

    /// Kills a tween (after sending it to its end and running OnComplete when `complete`).
    void Kill(uint64_t id, bool complete);
    /// Sends a finite tween to its end (OnComplete runs) and kills it; endless ones are left alone.
    void Complete(uint64_t id);
    /// Puts a tween back at its start (no callbacks) and pauses it.
    void Rewind(uint64_t id);
    void SetPaused(uint64_t id, bool paused);
    /// Kills the top-level tweens whose target is `target`; returns how many. Tweens inside a
    /// sequence belong to it and are not matched.
    int Kill(ObjectId target, bool complete);
    void KillAll(bool complete);
    /// A top-level tween with this target is alive.
    bool IsTweening(ObjectId target) const;
    /// Top-level tweens alive (leak checks in tests).
    size_t Count() const;

    /// Uniform in [0, 1) from the manager's own seeded generator, so shakes repeat run to run.
    float Random01();
    void SetSeed(uint32_t seed) { rng_.seed(seed); }

    /// The manager of the running engine, or null when no engine exists.
    static TweenManager* Live();

private:
    struct Busy;
    // Sends `t` to its end when asked and possible, then kills it.
    void Finish(TweenCore& t, bool complete);
    // Kills `t`; with `notify` OnKill runs (for its contents too). Ids go at once.
    void Retire(TweenCore& t, bool notify);
    void Unregister(TweenCore& t);
    bool Nested(const TweenCore* t, const char* what) const;
    void Compact();

    std::vector<std::unique_ptr<TweenCore>> tweens_;  // top level, creation order; null gaps
    std::unordered_map<uint64_t, TweenCore*> byId_;   // every live tween, nested ones too
    int busy_ = 0;
    bool gaps_ = false;
    std::mt19937 rng_;
};

}  // namespace engine
