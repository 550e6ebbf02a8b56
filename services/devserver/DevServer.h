#pragma once
// Our development server for the game's online services: remote configuration per A/B group
// (from JSON files or set in-process), a probe address, and switches that make it slow, failing,
// throttling or broken. The ragdoll_services program runs it; tests run it in-process on a free
// port of 127.0.0.1. Routes are described in docs/services.md.
#include <atomic>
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
};

class DevServer {
public:
    explicit DevServer(DevServerSettings settings = {});
    /// Stops the server if it runs.
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    /// Loads the group files, binds and starts serving on a thread of its own; the result names
    /// the problem when a file or an allowed origin is bad or the address cannot be bound.
    engine::Result<bool> Start();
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
    /// Retry-After seconds.
    void SetFault(ConfigFault fault, int value = 0);
    /// Configuration requests answered (or held) so far.
    int ConfigRequests() const { return configRequests_; }

    /// The document the active group serves now.
    nlohmann::json Document() const;

    /// Adds more routes (the analytics collector); they are installed at the next Start.
    void AddRoutes(std::function<void(httplib::Server&)> routes) { extraRoutes_.push_back(std::move(routes)); }

private:
    void Routes();
    // Waits up to `ms` (forever when negative) unless the server stops first; false when it did.
    bool Hold(int ms);

    DevServerSettings settings_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool running_ = false;
    std::atomic<int> configRequests_{0};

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
