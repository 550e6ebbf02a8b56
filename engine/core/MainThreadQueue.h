#pragma once
// The one way work done on other threads (network replies, service notifications) gets back to
// the game: a thread posts a continuation here, and the engine runs every posted continuation on
// the main thread once per frame, after Update and before the routines. Game code therefore
// never takes a lock.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    /// Queues `fn` to run on the main thread at the next drain; safe from any thread.
    void Post(std::function<void()> fn);
    /// Runs the continuations posted before this call, oldest first; ones they post run at the
    /// next drain. Main thread only. Returns how many ran.
    std::size_t Drain();
    /// Continuations waiting for the next drain.
    std::size_t Pending() const;
    /// Drops every waiting continuation without running it.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace engine
