#include "tween/TweenManager.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Log.h"
#include "tween/SequenceCore.h"

namespace engine {
namespace {
// Process-wide so a handle kept across engines (tests) never finds another engine's tween.
uint64_t g_nextId = 1;
constexpr uint32_t kDefaultSeed = 0x7EE2u;
}  // namespace

// Holds back releasing killed tweens while user callbacks may still be running.
struct TweenManager::Busy {
    explicit Busy(TweenManager& m) : manager(m) { ++manager.busy_; }
    ~Busy() {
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
        TweenCore* t = tweens_[i].get();
        if (!t || t->killed || t->paused) continue;
        t->Seek(t->elapsed + (t->realTime ? unscaled : scaled), true);
        if (t->killed) continue;
        if (t->lost)
            Retire(*t, false);
        else if (t->complete)
            Retire(*t, true);
    }
}

uint64_t TweenManager::Add(std::unique_ptr<TweenCore> tween) {
    if (!tween) return 0;
    tween->id = g_nextId++;
    byId_[tween->id] = tween.get();
    uint64_t id = tween->id;
    tweens_.push_back(std::move(tween));
    return id;
}

TweenCore* TweenManager::Find(uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

std::unique_ptr<TweenCore> TweenManager::Detach(uint64_t id) {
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
    for (auto& slot : tweens_) {
        if (slot.get() != t) continue;
        gaps_ = true;
        return std::move(slot);  // the id stays registered: the handle still reaches it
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
        TweenCore* t = tweens_[i].get();
        if (!t || t->killed || t->target != target) continue;
        Finish(*t, complete);
        ++count;
    }
    return count;
}

void TweenManager::KillAll(bool complete) {
    Busy busy(*this);
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i)
        if (TweenCore* t = tweens_[i].get(); t && !t->killed) Finish(*t, complete);
}

bool TweenManager::IsTweening(ObjectId target) const {
    if (target == ObjectId{}) return false;
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
        return t && !t->killed && !t->lost && t->target == target && !t->TargetGone();
    });
}

size_t TweenManager::Count() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const auto& t) { return t && !t->killed; }));
}

float TweenManager::Random01() {
    return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
}

void TweenManager::Finish(TweenCore& t, bool complete) {
    if (t.killed) return;
    if (complete && !t.Endless()) t.Seek(t.Span(), true);
    if (t.killed) return;  // OnComplete killed it already
    Retire(t, !t.lost && !t.TargetGone());
}

void TweenManager::Retire(TweenCore& t, bool notify) {
    if (t.killed) return;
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
    byId_.erase(t.id);
    if (auto* seq = dynamic_cast<SequenceCore*>(&t))
        seq->ForEachChild([&](TweenCore& c) { byId_.erase(c.id); });
}

void TweenManager::Compact() {
    if (!gaps_) return;
    gaps_ = false;
    std::erase_if(tweens_, [](const auto& t) { return !t || t->killed; });
}

}  // namespace engine
