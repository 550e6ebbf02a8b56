#pragma once
// Routines: C++20 coroutines owned by a component, resumed once per frame by the engine.
//
//   Routine Blink() {
//       while (true) {
//           co_await WaitSeconds{0.5f};      // scaled game time
//           Toggle();
//       }
//   }
//   StartRoutine(Blink());
//
// A routine ends silently (its frame is destroyed, nothing after the wait runs) when its
// component is disabled or destroyed. A routine may co_await another Routine to run it inline.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// Resume in the next frame.
struct WaitFrame {};
/// Resume once `seconds` of scaled game time have passed.
struct WaitSeconds {
    float seconds;
};
/// Resume once `seconds` of real time have passed, whatever the time scale.
struct WaitRealSeconds {
    float seconds;
};
/// Resume in the first frame in which `condition` holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : uint8_t { None, Frame, Scaled, Real, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;
        long resumeFrame = 0;  // WaitFrame: the first frame allowed to resume
        std::function<bool()> until;
        Handle child;  // a nested routine being awaited

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitFrame);
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(Routine&& r);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    /// Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// Identifies a started routine, for StopRoutine. Zero is "none".
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Component;

/// Runs the routines of every component; owned by the engine.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    /// Resumes every routine whose wait is over. Called once per frame.
    void Tick();
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        uint64_t id;
        const Component* owner;
        Routine::Handle handle;
    };
    // Steps a routine (and its awaited child) once; returns true when it has finished.
    static bool Step(Routine::Handle h, bool first);
    static bool Ready(Routine::promise_type& p);
    static void Destroy(Routine::Handle h);
    void Reap();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int busy_ = 0;  // > 0 while a routine body may be on the stack
};

}  // namespace engine
