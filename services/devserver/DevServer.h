#pragma once
// Our development server for the game's online services: remote configuration per A/B group
// (from JSON files or set in-process), a probe address, and switches that make it slow, failing,
// throttling or broken. The ragdoll_services program runs it; tests run it in-process on a free
// port of 127.0.0.1. Routes are described in docs/services.md.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "services/devserver/ConfigFault.h"

namespace httplib {
class Server;
}

namespace services {

struct ConnectionCounts;

/// How much the server takes on, so that no client (an idle connection, a slow sender, a huge
/// body) can stall or swell it. The defaults suit the game, a browser and a person with curl.
struct DevServerLimits {
    /// Connections served at once, each on a worker of its own.
    int maxConnections = 64;
    /// Connections taken on past maxConnections only to be answered 503 with Retry-After: 1;
    /// past these, new connections wait in the system's listen queue until one closes.
    int maxRefusing = 64;
    /// Longest wait for the next bytes of a request being read, or for the client to take the
    /// answer's next bytes.
    std::chrono::milliseconds readTimeout{5000};
    std::chrono::milliseconds writeTimeout{5000};
    /// How long a connection may sit idle before (or between) requests, in whole seconds (the
    /// library's unit; 0 closes one idle for about 10 ms).
    int keepAliveSeconds = 2;
    /// Requests on one connection before the server closes it.
    int keepAliveRequests = 100;
    /// Largest request body (an analytics batch of the game is a few kilobytes); a longer one
    /// is answered 413, and a body sent without a length 411.
    size_t maxBodyBytes = 4 << 20;
};

/// Where the server listens and what it serves at start.
struct DevServerSettings {
    /// Only loopback by default: the switches are not meant for other machines.
    std::string host = "127.0.0.1";
    /// 0 picks a free port.
    int port = 0;
    /// Folder of `<group>.json` files, each `{"values": {...}}`; empty: no files.
    std::filesystem::path configDir;
    /// The group whose document is served.
    std::string group = "default";
    /// Origins of the web pages that may call it from a browser ("http://127.0.0.1:8080");
    /// none by default, and never every origin (see CorsPolicy).
    std::vector<std::string> allowedOrigins = {};
    DevServerLimits limits = {};
};

class DevServer {
public:
    explicit DevServer(DevServerSettings settings = {});
    /// Stops the server if it runs.
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    /// Loads the group files, binds and starts serving on a thread of its own; the result names
    /// the problem when a file, an allowed origin or a limit is bad or the address cannot be
    /// bound.
    engine::Result<void> Start();
    /// Stops serving; requests on hold (delay, hang) are let go first.
    void Stop();
    bool Running() const { return running_; }
    /// The bound port (after Start).
    int Port() const { return port_; }
    /// "http://host:port".
    std::string Url() const;

    /// Sets the values that `group` serves (replacing any from its file).
    void SetGroupValues(const std::string& group, nlohmann::json values);
    /// Serves `group` from now on.
    void SetActiveGroup(const std::string& group);
    /// Answers configuration requests with `fault`; `value` is the delay in milliseconds or the
    /// Retry-After seconds (/control takes only 0 to MaxValueOf(fault); a negative delay given
    /// here counts as none, never as for ever).
    void SetFault(ConfigFault fault, int value = 0);
    /// Configuration requests answered (or held) so far.
    int ConfigRequests() const { return configRequests_; }
    /// Connections open now, served or being refused (they close a little after their client
    /// closes, or when idle past keepAliveSeconds).
    int OpenConnections() const;

    /// Waits up to `ms` milliseconds unless the server stops first; false when it did. Routes
    /// that hold their answer on purpose wait here, so stopping never waits for them.
    bool Hold(int ms);

    /// The document the active group serves now.
    nlohmann::json Document() const;

    /// Adds more routes (the analytics collector); they are installed at the next Start.
    void AddRoutes(std::function<void(httplib::Server&)> routes) {
        extraRoutes_.push_back(std::move(routes));
    }

private:
    void Routes();
    engine::Result<void> LoadGroupFiles();
    // Waits until the server stops.
    void HoldUntilStop();

    DevServerSettings settings_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool running_ = false;
    std::atomic<int> configRequests_{0};
    // Kept by the connection queue's workers; lives as long as the server object.
    std::unique_ptr<ConnectionCounts> connections_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, nlohmann::json> groups_;
    std::string activeGroup_;
    ConfigFault fault_ = ConfigFault::None;
    int faultValue_ = 0;
    std::vector<std::function<void(httplib::Server&)>> extraRoutes_;
};

}  // namespace services
