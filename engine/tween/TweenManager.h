#pragma once
// Owner of every running tween; the engine advances it once per frame (step 5, after routines,
// before LateUpdate). Game code goes through the Tweens facade and the Tween/Sequence handles;
// this class is what they talk to.
//
// Walks tolerate change: tweens made during a walk (in a callback) first move in the next
// Advance, and a tween killed during a walk (even from its own callback) is only marked; it goes
// back to its pool when the outermost walk or call returns.
//
// Storage: every tween object ever made stays in the manager, in one free list per tween type;
// starting a tween takes a recycled one, so once play has warmed the pools up a start allocates
// nothing. An id names the storage slot and a serial number that is never reused, so a handle
// kept past its tween's end never reaches the slot's next user.
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Advances scaled tweens by `scaled` seconds and real-time tweens by `unscaled` seconds.
    void Advance(float scaled, float unscaled);

    /// A fresh tween of type `T` (a recycled one when its pool has one) for the caller to set
    /// up and then Add; T must be default-constructible and undo its setup in Clear().
    template <class T>
    T& Make() {
        Pool& pool = PoolFor(&kPoolTag<T>);
        if (TweenCore* recycled = TakeFree(pool)) return static_cast<T&>(*recycled);
        auto made = std::make_unique<T>();
        T& t = *made;
        Adopt(std::move(made), pool);
        return t;
    }
    /// Starts a tween from Make; it first moves in the next Advance. Returns its id (never
    /// reused).
    uint64_t Add(TweenCore& tween);
    /// The live tween with this id, nested ones included; null once it is gone.
    TweenCore* Find(uint64_t id) const;
    /// Hands a top-level tween over to a sequence. Null, with a warning, when it has started
    /// moving, already belongs to a sequence or is gone.
    TweenCore* Detach(uint64_t id);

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
    /// Tween objects made so far, running or waiting in a pool (pool growth in tests).
    size_t Capacity() const { return slots_.size(); }

    /// Uniform in [0, 1) from the manager's own seeded generator, so shakes repeat run to run.
    float Random01();
    void SetSeed(uint32_t seed) { rng_.seed(seed); }

    /// The manager of the running engine, or null when no engine exists.
    static TweenManager* Live();

private:
    struct Busy;
    // One free list per tween type, told apart by the address of kPoolTag<T>.
    struct Pool {
        const void* kind = nullptr;
        std::vector<TweenCore*> free;
        size_t made = 0;
    };
    template <class T>
    static constexpr char kPoolTag = 0;

    Pool& PoolFor(const void* kind);
    TweenCore* TakeFree(Pool& pool);
    void Adopt(std::unique_ptr<TweenCore> tween, Pool& pool);
    // Puts a killed top-level tween, and what a sequence holds, back in their pools.
    void Release(TweenCore& t);
    // Sends `t` to its end when asked and possible, then kills it.
    void Finish(TweenCore& t, bool complete);
    // Kills `t`; with `notify` OnKill runs (for its contents too). Ids go at once.
    void Retire(TweenCore& t, bool notify);
    void Unregister(TweenCore& t);
    bool Nested(const TweenCore* t, const char* what) const;
    void Compact();

    std::vector<std::unique_ptr<TweenCore>> slots_;  // every tween made; index = TweenCore::slot_
    std::vector<Pool> pools_;
    std::vector<TweenCore*> tweens_;  // running at top level, creation order; null gaps
    int busy_ = 0;
    bool compacting_ = false;
    bool gaps_ = false;
    std::mt19937 rng_;
};

}  // namespace engine
