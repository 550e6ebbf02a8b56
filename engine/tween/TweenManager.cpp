/*
 * Keeps tween objects in a slot table for the manager's lifetime and runs the started ones from a
 * separate list of raw pointers. A tween goes from Make to Add, is moved by Advance or by a call
 * on its id, and ends in Retire, which marks it killed and clears that id. Calls that may run user
 * callbacks hold a Busy, and when the outermost one closes, Compact returns killed tweens to their
 * pools. Until then list entries are only marked or nulled, so index walks stay valid.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"

namespace engine {
namespace {
// Process-wide so a handle kept across engines (tests) never finds another engine's tween.
uint64_t g_nextSerial = 1;
constexpr uint32_t kDefaultSeed = 0x7EE2u;
// An id is serial << kSlotBits | slot: 16 million tween objects, 2^40 starts.
constexpr int kSlotBits = 24;
constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
}  // namespace

// Holds back releasing killed tweens while user callbacks may still be running.
struct TweenManager::Busy {
    explicit Busy(TweenManager& m) : manager(m) { ++manager.busy_; }
    ~Busy() {
        // Only the outermost Busy compacts. A Kill made by a callback inside Advance takes the
        // count from 2 back to 1, so the tween Advance is still looking at is not recycled under
        // it.
        if (--manager.busy_ == 0) manager.Compact();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    TweenManager& manager;
};

TweenManager::TweenManager() : rng_(kDefaultSeed) {}

// Tweens die quietly with the engine: their targets are already gone.
TweenManager::~TweenManager() = default;

TweenManager* TweenManager::Live() {
    return Engine::Exists() ? &Engine::Current().Tweens() : nullptr;
}

void TweenManager::Advance(float scaled, float unscaled) {
    Busy busy(*this);
    const size_t n = tweens_.size();  // tweens added during the walk wait for the next one
    for (size_t i = 0; i < n; ++i) {
        // Read again by index on each step, since a callback may add tweens and reallocate the
        // list, or detach one and leave null here.
        TweenCore* t = tweens_[i];
        if (!t || t->killed || t->paused) continue;
        t->Seek(t->elapsed + (t->realTime ? unscaled : scaled), true);
        // A callback run by Seek may have killed the tween; Retire has then already done its work.
        if (t->killed) continue;
        if (t->lost)
            Retire(*t, false);
        else if (t->complete)
            Retire(*t, true);
    }
}

TweenManager::Pool& TweenManager::PoolFor(const void* kind) {
    for (Pool& p : pools_)
        if (p.kind == kind) return p;
    // Growing the list can move the pools, so a Pool reference holds only until the next new tween
    // type.
    pools_.push_back({kind, {}, 0});
    return pools_.back();
}

TweenCore* TweenManager::TakeFree(Pool& pool) {
    if (pool.free.empty()) return nullptr;
    TweenCore* t = pool.free.back();
    pool.free.pop_back();
    return t;
}

void TweenManager::Adopt(std::unique_ptr<TweenCore> tween, Pool& pool) {
    tween->slot_ = static_cast<uint32_t>(slots_.size());
    // Stored as an index because pools_ may reallocate; `pool` must therefore be an element of
    // pools_.
    tween->pool_ = static_cast<uint16_t>(&pool - pools_.data());
    slots_.push_back(std::move(tween));
    // Room for every tween of the type to come back, so releasing one never allocates.
    pool.free.reserve(++pool.made);
}

uint64_t TweenManager::Add(TweenCore& tween) {
    // Serial 2 in slot 3 gives 2 * 16777216 + 3 = 33554435, and masking that returns 3. Serials
    // start at 1, so a started tween never has id 0.
    tween.id = (g_nextSerial++ << kSlotBits) | tween.slot_;
    tweens_.push_back(&tween);
    return tween.id;
}

TweenCore* TweenManager::Find(uint64_t id) const {
    const uint64_t slot = id & kSlotMask;
    // Retired tweens carry id 0, so without the zero test an empty handle would match a retired
    // tween in slot 0.
    if (id == 0 || slot >= slots_.size()) return nullptr;
    TweenCore* t = slots_[slot].get();
    return t->id == id ? t : nullptr;
}

TweenCore* TweenManager::Detach(uint64_t id) {
    TweenCore* t = Find(id);
    if (!t) return nullptr;
    if (t->parent) {
        Log::Warning(
            "Tween: this tween already belongs to a sequence; make a new tween for each sequence");
        return nullptr;
    }
    if (t->started || t->elapsed > 0) {
        Log::Warning(
            "Tween: a tween that has started cannot join a sequence; add it in the frame it is "
            "made");
        return nullptr;
    }
    for (TweenCore*& slot : tweens_) {
        if (slot != t) continue;
        // Nothing is compacted here; the flag leaves the gap for the next outermost Busy to close
        // up.
        gaps_ = true;
        slot = nullptr;
        return t;  // the id stays registered: the handle still reaches it
    }
    return nullptr;
}

bool TweenManager::Nested(const TweenCore* t, const char* what) const {
    if (!t || !t->parent) return false;
    Log::Warning(fmt::format("Tween: cannot {} a tween inside a sequence; {} the sequence instead",
                             what, what));
    return true;
}

void TweenManager::Kill(uint64_t id, bool complete) {
    TweenCore* t = Find(id);
    if (!t || Nested(t, "kill")) return;
    Busy busy(*this);
    Finish(*t, complete);
}

void TweenManager::Complete(uint64_t id) {
    TweenCore* t = Find(id);
    // An endless tween has no end to seek to, so it keeps running here, whereas Kill with
    // `complete` skips the seek and still kills it.
    if (!t || Nested(t, "complete") || t->Endless()) return;
    Busy busy(*this);
    Finish(*t, true);
}

void TweenManager::Rewind(uint64_t id) {
    TweenCore* t = Find(id);
    if (!t || Nested(t, "rewind")) return;
    Busy busy(*this);
    t->Seek(0, false);
    t->paused = true;
    // The seek may find the target gone, and the tween is then dropped without OnKill.
    if (t->lost) Retire(*t, false);
}

void TweenManager::SetPaused(uint64_t id, bool paused) {
    TweenCore* t = Find(id);
    if (!t || Nested(t, paused ? "pause" : "play")) return;
    t->paused = paused;
}

int TweenManager::Kill(ObjectId target, bool complete) {
    if (target == ObjectId{}) return 0;
    Busy busy(*this);
    int count = 0;
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = tweens_[i];
        // A tween that an earlier callback in this walk has killed is skipped and not counted.
        if (!t || t->killed || t->target != target) continue;
        Finish(*t, complete);
        ++count;
    }
    return count;
}

void TweenManager::KillAll(bool complete) {
    Busy busy(*this);
    // The size is taken once, so tweens started by the callbacks of this call survive it.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i)
        if (TweenCore* t = tweens_[i]; t && !t->killed) Finish(*t, complete);
}

bool TweenManager::IsTweening(ObjectId target) const {
    if (target == ObjectId{}) return false;
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const TweenCore* t) {
        return t && !t->killed && !t->lost && t->target == target && !t->TargetGone();
    });
}

size_t TweenManager::Count() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const TweenCore* t) { return t && !t->killed; }));
}

float TweenManager::Random01() {
    // The top 24 of 32 random bits fit a float exactly, so the largest result is 16777215 /
    // 16777216, still below 1.
    return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
}

void TweenManager::Finish(TweenCore& t, bool complete) {
    if (t.killed) return;
    if (complete && !t.Endless()) t.Seek(t.Span(), true);
    if (t.killed) return;  // OnComplete killed it already
    // A tween whose target is gone ends silently, even when no seek was made to discover it.
    Retire(t, !t.lost && !t.TargetGone());
}

void TweenManager::Retire(TweenCore& t, bool notify) {
    if (t.killed) return;
    // Set before OnKill runs, so a callback that kills the same tween again changes nothing.
    t.killed = true;
    Unregister(t);
    gaps_ = true;
    if (!notify) return;
    if (t.onKill) t.onKill();
    if (auto* seq = dynamic_cast<SequenceCore*>(&t))
        seq->ForEachChild([](TweenCore& c) {
            if (c.onKill) c.onKill();
        });
}

void TweenManager::Unregister(TweenCore& t) {
    t.id = 0;
    if (auto* seq = dynamic_cast<SequenceCore*>(&t))
        seq->ForEachChild([](TweenCore& c) { c.id = 0; });
}

void TweenManager::Release(TweenCore& t) {
    if (auto* seq = dynamic_cast<SequenceCore*>(&t))
        seq->ForEachDirectChild([this](TweenCore& c) { Release(c); });
    // Recycling comes before the push: destroying captured state may start a new tween, which must
    // not be handed this half-cleared object.
    t.Recycle();
    pools_[t.pool_].free.push_back(&t);
}

void TweenManager::Compact() {
    // Dropping a callback destroys what it captured, which may run code that starts or kills
    // tweens: the walk goes by index and repeats until nothing is left to release.
    if (compacting_) return;
    compacting_ = true;
    // Keeps any Busy opened during a release from reaching zero.
    ++busy_;
    while (gaps_) {
        // Cleared before the walk, so a kill or detach during a release sets it again and forces
        // another pass.
        gaps_ = false;
        size_t kept = 0;
        for (size_t i = 0; i < tweens_.size(); ++i) {
            // Each tween sits in exactly one place throughout, for walks started by the release.
            TweenCore* t = tweens_[i];
            tweens_[i] = nullptr;
            if (!t) continue;
            if (t->killed) {
                Release(*t);
                continue;
            }
            // Live tweens slide down in order: killed A, B, killed C, D becomes B, D with `kept`
            // at 2.
            tweens_[kept++] = t;
        }
        tweens_.resize(kept);
    }
    --busy_;
    compacting_ = false;
}

}  // namespace engine
