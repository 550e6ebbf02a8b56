#pragma once
// The remote-configuration service: defaults, settings, fetch over HTTP, fetch information,
// activation and values, with the asynchronous shape the game's loading code expects. Every
// continuation runs on the main thread (through the engine's continuation queue).
//
// The address serves `{"values": {"key": value, ...}}` (docs/services.md). A fetch fails with
// reason Throttled on a 429 (until its Retry-After) and with reason Error on any other failure:
// no answer within the fetch time-out, a broken connection, a non-2xx status, a body that is not
// such a document. A failed fetch keeps the previously fetched and active values.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/MainThreadQueue.h"
#include "services/net/HttpClient.h"

namespace services {

/// Outcome of the last fetch.
enum class LastFetchStatus { Success, Failure, Pending };
/// Why the last fetch failed.
enum class FetchFailureReason { Invalid, Throttled, Error };
/// How an asynchronous operation ended.
enum class TaskStatus { Completed, Faulted, Canceled };

/// What the service knows about its fetches.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    /// Fetches are refused until then (after a 429).
    std::chrono::system_clock::time_point throttledEndTime{};
    /// Time of the last successful fetch (the epoch when none).
    std::chrono::system_clock::time_point fetchTime{};
    /// The last failure in words, for logs.
    std::string failureMessage;
};

/// Fetch settings.
struct ConfigSettings {
    /// A fetch not answered within this fails.
    uint64_t fetchTimeoutInMilliseconds = 30000;
    /// A fetch within this of the last successful one answers from that one without asking.
    uint64_t minimumFetchInternalInMilliseconds = 12 * 60 * 60 * 1000ull;
};

/// A default value: a 32- or 64-bit integer, a boolean or text.
using DefaultValue = std::variant<int32_t, int64_t, bool, std::string>;

/// One configuration value as the service holds it.
class ConfigValue {
public:
    ConfigValue() = default;
    explicit ConfigValue(std::string text, bool found) : text_(std::move(text)), found_(found) {}
    /// The value as text; empty when the key has neither a fetched nor a default value.
    const std::string& StringValue() const { return text_; }
    /// The value as a 64-bit integer; 0 when it is not a whole number.
    int64_t LongValue() const;
    /// Whether any value (fetched or default) exists for the key.
    bool Found() const { return found_; }

private:
    std::string text_;
    bool found_ = false;
};

class RemoteConfigService {
public:
    /// `url` is the configuration document's address; empty means no service (every fetch fails).
    RemoteConfigService(HttpClient& http, std::shared_ptr<engine::MainThreadQueue> queue,
                        std::string url);
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    /// Whether an address is configured.
    bool Configured() const { return !url_.empty(); }
    const std::string& Url() const { return url_; }

    /// Registers the values used for keys the active set lacks.
    void SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults,
                          std::function<void(TaskStatus)> done);
    void SetConfigSettingsAsync(ConfigSettings settings, std::function<void(TaskStatus)> done);
    const ConfigSettings& Settings() const { return settings_; }
    /// Fetches the document; `done` gets Completed when a set arrived (not yet active) and
    /// Faulted otherwise. `Info()` tells why.
    void FetchAsync(std::function<void(TaskStatus)> done);
    const ConfigInfo& Info() const { return info_; }
    /// Makes the last fetched set the active one; `done` gets whether anything changed.
    void ActivateAsync(std::function<void(bool)> done);
    /// The active value of `key`, else its default.
    ConfigValue GetValue(const std::string& key) const;

    /// The clock used for throttling and fetch times (tests move it).
    void SetClock(std::function<std::chrono::system_clock::time_point()> now) {
        now_ = std::move(now);
    }

private:
    void Fail(FetchFailureReason reason, std::string message);

    HttpClient& http_;
    std::shared_ptr<engine::MainThreadQueue> queue_;
    std::string url_;
    ConfigSettings settings_;
    ConfigInfo info_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    bool hasFetched_ = false;
    bool fetchedIsNew_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastSuccess_;
    std::function<std::chrono::system_clock::time_point()> now_ = [] {
        return std::chrono::system_clock::now();
    };
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Reads `{"values": {...}}`: each value must be text, a number or a boolean (numbers and
/// booleans become their JSON text). Nothing when `body` is not such a document.
std::optional<std::map<std::string, std::string>> ParseConfigDocument(const std::string& body,
                                                                      std::string& error);

}  // namespace services
