#pragma once
// HTTP on libcurl, off the main thread. Each request runs on its own worker thread; its result
// is handed to the engine's continuation queue, so `done` always runs on the main thread during
// a frame, never on the worker.
//
//   services::HttpClient http(engine.MainQueue());
//   http.Send({.url = settings.url + "/config"}, [](const services::HttpResponse& r) {
//       if (r.Ok()) ...
//   });
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "services/net/HttpRequest.h"

namespace services {

class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;

    explicit HttpClient(std::shared_ptr<engine::MainThreadQueue> queue);
    /// Cancels the requests still running and waits for their threads; their `done` never runs.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts `request`; `done` runs on the main thread with the result (exactly once, unless
    /// the client is destroyed first). A bad address is reported the same way.
    void Send(HttpRequest request, Done done);
    /// Requests still running.
    int InFlight() const;
    /// Whether this build has a way to send requests at all (the services' dependency check).
    static bool TransportAvailable();

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> finished{false};
    };
    void Reap();

    std::shared_ptr<engine::MainThreadQueue> queue_;
    // Read by the continuations: false once the client is gone, so late results are dropped.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    std::list<Worker> workers_;
};

/// Performs `request` on the calling thread (blocking); `cancel`, when given, aborts it as soon
/// as it reads true. The worker threads of HttpClient use it; tools may too.
HttpResponse PerformBlocking(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

}  // namespace services
