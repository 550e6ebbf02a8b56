#pragma once
// The development server's workers. cpp-httplib hands each accepted connection to a task queue
// and keeps it on one worker until it closes, waiting on it between requests; its own pool has a
// fixed number of workers and an unbounded queue, so a few idle connections stalled every fresh
// request behind them. Here a connection gets a worker at once (one is started when none is
// free) up to `serving` connections; past that up to `refusing` more are taken on to be answered
// 503 (see Refusing); past both, accepting waits for a worker and new connections wait in the
// system's listen queue.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace services {

/// Connections the queue holds, for the server's own counters (any thread may read them).
struct ConnectionCounts {
    std::atomic<int> serving{0};
    std::atomic<int> refusing{0};
};

class ConnectionQueue final : public httplib::TaskQueue {
public:
    /// `counts` must outlive the queue.
    ConnectionQueue(int serving, int refusing, ConnectionCounts& counts);
    ~ConnectionQueue() override;

    /// Called by the listening thread for each accepted connection.
    void enqueue(std::function<void()> connection) override;
    /// Runs what is queued (each connection then closes, the server having stopped) and joins
    /// the workers.
    void shutdown() override;

    /// True on a worker while it handles a connection taken on only to be refused.
    static bool Refusing();

private:
    struct Job {
        std::function<void()> connection;
        bool refuse = false;
    };
    void Work();

    const int maxServing_;
    const int maxRefusing_;
    ConnectionCounts& counts_;

    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable slotFree_;
    std::deque<Job> jobs_;
    std::vector<std::thread> workers_;
    int idleWorkers_ = 0;
    int serving_ = 0;
    int refusing_ = 0;
    bool shutdown_ = false;
};

}  // namespace services
