#include "engine/routine/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A routine must not throw; log and end it rather than take the game down.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

std::suspend_always Routine::promise_type::await_transform(WaitFrame) {
    wait = WaitKind::Frame;
    // Waiting inside a frame resumes in the next one; between frames, in the coming one.
    resumeFrame = Time::FrameCount() + (Time::InFrame() ? 1 : 0);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::Scaled;
    resumeAt = Time::Now() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = WaitKind::Real;
    resumeAt = Time::RealNow() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    until = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& r) {
    wait = WaitKind::Child;
    child = r.Release();
    return {};
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) Destroy(e.handle);
}

void RoutineScheduler::Destroy(Routine::Handle h) {
    if (!h) return;
    if (h.promise().child) Destroy(h.promise().child);
    h.destroy();
}

bool RoutineScheduler::Ready(Routine::promise_type& p) {
    switch (p.wait) {
        case Routine::WaitKind::None:
            return true;
        case Routine::WaitKind::Frame:
            return Time::FrameCount() >= p.resumeFrame;
        case Routine::WaitKind::Scaled:
            return Time::Now() >= p.resumeAt - 1e-9;
        case Routine::WaitKind::Real:
            return Time::RealNow() >= p.resumeAt - 1e-9;
        case Routine::WaitKind::Until:
            return !p.until || p.until();
        case Routine::WaitKind::Child:
            return true;
    }
    return true;
}

bool RoutineScheduler::Step(Routine::Handle h, bool first) {
    auto& p = h.promise();
    if (!first) {
        if (p.wait == Routine::WaitKind::Child) {
            // A child started in the same step runs at once up to its first wait.
            bool childFirst = p.child.promise().wait == Routine::WaitKind::None;
            if (!Step(p.child, childFirst)) return false;
            Destroy(p.child);
            p.child = {};
        } else if (!Ready(p)) {
            return false;
        }
    }
    for (;;) {
        p.wait = Routine::WaitKind::None;
        p.until = nullptr;
        h.resume();
        if (h.done()) return true;
        if (p.wait != Routine::WaitKind::Child) return false;
        // Run the awaited routine at once up to its first wait.
        if (!Step(p.child, true)) return false;
        Destroy(p.child);
        p.child = {};
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    Routine::Handle h = routine.Release();
    uint64_t id = nextId_++;
    // Register first so the routine can stop itself or its owner while it runs.
    entries_.push_back({id, owner, h});
    ++busy_;
    bool done = Step(h, true);
    --busy_;
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](auto& e) { return e.id == id; });
    if (done && it != entries_.end()) it->owner = nullptr;
    bool alive = it != entries_.end() && it->owner;
    Reap();
    return alive ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](auto& e) { return e.id == handle.id; });
    if (it == entries_.end()) return;
    // The frame may be on the stack right now; mark it and reap when nothing runs.
    it->owner = nullptr;
    Reap();
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.owner = nullptr;
    Reap();
}

void RoutineScheduler::Reap() {
    if (busy_ > 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->owner) {
            Destroy(it->handle);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void RoutineScheduler::Tick() {
    ++busy_;
    // Routines started during this tick wait for the next one.
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (!entries_[i].owner) continue;
        Routine::Handle h = entries_[i].handle;
        if (Step(h, false)) entries_[i].owner = nullptr;
    }
    --busy_;
    Reap();
}

}  // namespace engine
