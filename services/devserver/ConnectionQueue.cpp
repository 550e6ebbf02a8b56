/*
 * Runs accepted connections on worker threads and marks those past the serving limit for refusal.
 * enqueue takes a slot, queues the job and wakes or starts a worker; the worker runs the job and
 * gives the slot back. One mutex guards the queue, the counts and the worker list, and the
 * shutdown flag releases both waits.
 */
#include "services/devserver/ConnectionQueue.h"

namespace services {

namespace {
thread_local bool t_refusingConnection = false;
}

ConnectionQueue::ConnectionQueue(int serving, int refusing, ConnectionCounts& counts)
    : maxServing_(serving), maxRefusing_(refusing), counts_(counts) {}

ConnectionQueue::~ConnectionQueue() {
    shutdown();
}

bool ConnectionQueue::Refusing() {
    return t_refusingConnection;
}

void ConnectionQueue::enqueue(std::function<void()> connection) {
    std::unique_lock lock(mutex_);
    slotFree_.wait(
        lock, [this] { return shutdown_ || serving_ < maxServing_ || refusing_ < maxRefusing_; });
    const bool refuse = serving_ >= maxServing_ && !shutdown_;
    if (refuse) {
        ++refusing_;
        ++counts_.refusing;
    } else {
        ++serving_;
        ++counts_.serving;
    }
    // A notified worker counts as idle until it wakes, so the sizes are compared: with one idle
    // worker and two queued jobs, 2 > 1 starts another thread.
    jobs_.push_back({std::move(connection), refuse});
    // Every queued connection has a worker of its own: no connection waits for another to end.
    if (static_cast<int>(jobs_.size()) > idleWorkers_)
        workers_.emplace_back([this] { Work(); });
    else
        jobReady_.notify_one();
}

void ConnectionQueue::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleWorkers_;
        jobReady_.wait(lock, [this] { return shutdown_ || !jobs_.empty(); });
        --idleWorkers_;
        // An empty queue here means shutdown, so whatever was queued still runs before the workers
        // end.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        t_refusingConnection = job.refuse;
        job.connection();
        t_refusingConnection = false;
        job.connection = nullptr;
        lock.lock();
        if (job.refuse) {
            --refusing_;
            --counts_.refusing;
        } else {
            --serving_;
            --counts_.serving;
        }
        slotFree_.notify_one();
    }
}

void ConnectionQueue::shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        // The joins happen outside the lock because a worker needs it to finish. A second call,
        // such as the destructor's, finds the list empty.
        workers.swap(workers_);
    }
    jobReady_.notify_all();
    slotFree_.notify_all();
    for (auto& worker : workers) worker.join();
}

}  // namespace services
