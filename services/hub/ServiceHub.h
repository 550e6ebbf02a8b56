#pragma once
// The services the game talks to, made once per run by the app (and per test by tests): the
// HTTP client, the remote-configuration service, the connectivity probe and the platform's
// network and memory facts. `ServiceHub::Current()` is the live one; with none, the static
// queries answer from the platform and every online request fails, which is the offline game.
//
// Every result comes back on the main thread through the engine's continuation queue.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/MainThreadQueue.h"
#include "services/hub/DependencyStatus.h"
#include "services/net/HttpClient.h"
#include "services/platform/MemoryTable.h"
#include "services/remote_config/RemoteConfigService.h"

namespace services {

/// Where the services are; empty addresses mean "none".
struct ServicesSettings {
    /// Base address of our services server ("http://127.0.0.1:8787"); the configuration lives at
    /// `<url>/config`. Empty: offline.
    std::string url;
    /// Address the connectivity probe fetches; empty: `<url>/probe`, or no probe without a url.
    std::string probeUrl;
};

class ServiceHub {
public:
    /// Becomes Current() until destroyed.
    ServiceHub(std::shared_ptr<engine::MainThreadQueue> queue, ServicesSettings settings);
    ~ServiceHub();
    ServiceHub(const ServiceHub&) = delete;
    ServiceHub& operator=(const ServiceHub&) = delete;

    /// The live hub, or null.
    static ServiceHub* Current();

    const ServicesSettings& Settings() const { return settings_; }
    HttpClient& Http() { return http_; }
    RemoteConfigService& RemoteConfig() { return remoteConfig_; }
    /// The address the probe fetches (empty: none).
    std::string ProbeUrl() const;

    /// The start-up check of the services layer; `done` runs on the main thread.
    void CheckDependenciesAsync(std::function<void(DependencyStatus)> done);

    // Platform facts, replaceable for tests and tools.

    /// Makes the network look reachable or not (nothing: ask the platform again).
    void SetReachableOverride(std::optional<bool> reachable) { reachable_ = reachable; }
    /// Reads the memory table from `path` instead of /proc/meminfo.
    void SetMemoryTablePath(std::filesystem::path path) { memoryTable_ = std::move(path); }
    /// Reports `megabytes` of installed memory instead of the system's figure.
    void SetInstalledMegabytesOverride(std::optional<int64_t> megabytes) {
        installedMb_ = megabytes;
    }
    /// Makes the start-up check answer `status`.
    void SetDependencyStatusOverride(std::optional<DependencyStatus> status) {
        dependency_ = status;
    }

    // Static queries: through the live hub when there is one, else the platform's own answer.

    /// The network is reachable as the platform reports it.
    static bool NetworkReachable();
    /// Installed memory in megabytes.
    static int64_t InstalledMegabytes();
    /// The memory table; nothing when it is missing.
    static std::optional<MemoryTableValues> ReadMemoryTable();
    /// One web probe: `done(true)` when the GET of the probe address finished without error.
    /// Without a hub or address it answers false (next frame).
    static void WebProbe(std::function<void(bool)> done);

private:
    std::shared_ptr<engine::MainThreadQueue> queue_;
    ServicesSettings settings_;
    HttpClient http_;
    RemoteConfigService remoteConfig_;
    std::optional<bool> reachable_;
    std::optional<int64_t> installedMb_;
    std::optional<DependencyStatus> dependency_;
    std::filesystem::path memoryTable_ = "/proc/meminfo";
    ServiceHub* previous_ = nullptr;
};

}  // namespace services
