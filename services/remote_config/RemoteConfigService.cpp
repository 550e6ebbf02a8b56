/*
 * Keeps three sets of text values: defaults, the last fetched set and the active set. A fetch
 * replaces only the fetched set, ActivateAsync copies it over the active one, and GetValue looks
 * in the active set before the defaults. State changes at once when a method is called or a reply
 * arrives, while the callers' continuations go through the main-thread queue. Every continuation
 * holds a share of the alive_ flag and checks it first, so one that runs after the service is gone
 * does nothing.
 */
#include "services/remote_config/RemoteConfigService.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace services {

// The whole text must be consumed: "12" gives 12, while "12.5", "12 " and a number past the 64-bit
// range give 0.
int64_t ConfigValue::LongValue() const {
    int64_t v = 0;
    const char* begin = text_.data();
    const char* end = begin + text_.size();
    auto [p, ec] = std::from_chars(begin, end, v);
    return ec == std::errc() && p == end ? v : 0;
}

std::optional<std::map<std::string, std::string>> ParseConfigDocument(const std::string& body,
                                                                      std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) {
        error = "the configuration document is not JSON (cut short?)";
        return std::nullopt;
    }
    // The order matters: contains guards the [] lookup, which would otherwise add a null "values"
    // to the object or throw on a non-object.
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        error = "the configuration document has no \"values\" object";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : doc["values"].items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_number_integer() || value.is_boolean()) {
            values[key] = value.dump();
        } else if (value.is_number()) {
            values[key] = value.dump();
        } else {
            // One null, array or nested object rejects the whole document, so a partial set is
            // never returned.
            error = "the value of \"" + key + "\" is not text, a number or true/false";
            return std::nullopt;
        }
    }
    return values;
}

RemoteConfigService::RemoteConfigService(HttpClient& http,
                                         std::shared_ptr<engine::MainThreadQueue> queue,
                                         std::string url)
    : http_(http), queue_(std::move(queue)), url_(std::move(url)) {}

// The continuations share ownership of the flag, so they can still read it after this object is
// destroyed. It is a plain bool, so destruction belongs on the main thread, where they run.
RemoteConfigService::~RemoteConfigService() {
    *alive_ = false;
}

void RemoteConfigService::SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults,
                                           std::function<void(TaskStatus)> done) {
    defaults_.clear();
    for (const auto& [key, value] : defaults) {
        std::visit(
            [&, k = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // Booleans need their own branch: std::to_string would turn true into "1", while a
                // fetched true is stored as "true".
                if constexpr (std::is_same_v<V, std::string>)
                    defaults_[k] = v;
                else if constexpr (std::is_same_v<V, bool>)
                    defaults_[k] = v ? "true" : "false";
                else
                    defaults_[k] = std::to_string(v);
            },
            value);
    }
    queue_->Post([alive = alive_, done = std::move(done)] {
        if (*alive && done) done(TaskStatus::Completed);
    });
}

void RemoteConfigService::SetConfigSettingsAsync(ConfigSettings settings,
                                                 std::function<void(TaskStatus)> done) {
    settings_ = settings;
    queue_->Post([alive = alive_, done = std::move(done)] {
        if (*alive && done) done(TaskStatus::Completed);
    });
}

void RemoteConfigService::Fail(FetchFailureReason reason, std::string message) {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    info_.failureMessage = std::move(message);
}

// Checks in order for a missing address, throttling and a recent success, and sends a request only
// when none of them settles the answer.
void RemoteConfigService::FetchAsync(std::function<void(TaskStatus)> done) {
    // Posts the outcome instead of calling done directly, so the early exits also answer through
    // the queue.
    auto finish = [this, alive = alive_, done](TaskStatus status) {
        queue_->Post([alive, done, status] {
            if (*alive && done) done(status);
        });
    };
    if (url_.empty()) {
        Fail(FetchFailureReason::Error, "no configuration address is set");
        finish(TaskStatus::Faulted);
        return;
    }
    if (now_() < info_.throttledEndTime) {
        Fail(FetchFailureReason::Throttled, "fetches are throttled");
        finish(TaskStatus::Faulted);
        return;
    }
    // The interval is measured on the steady clock, so neither a system clock change nor SetClock
    // affects it. With the default 12 hours, a fetch one hour after a success sends nothing;
    // before the first success this check is skipped.
    const auto steadyNow = std::chrono::steady_clock::now();
    if (lastSuccess_ &&
        steadyNow - *lastSuccess_ <
            std::chrono::milliseconds(settings_.minimumFetchInternalInMilliseconds)) {
        // Recent enough: the cached set counts as this fetch's answer.
        info_.lastFetchStatus = LastFetchStatus::Success;
        finish(TaskStatus::Completed);
        return;
    }
    info_.lastFetchStatus = LastFetchStatus::Pending;
    HttpRequest request;
    request.url = url_;
    const long timeout = static_cast<long>(settings_.fetchTimeoutInMilliseconds);
    request.totalTimeoutMs = timeout;
    request.connectTimeoutMs = timeout;
    request.maxBodyBytes = 256 * 1024;
    http_.Send(std::move(request), [this, alive = alive_, done](const HttpResponse& r) {
        // Must come before any use of this, since the client may deliver a reply after the service
        // is destroyed.
        if (!*alive) return;
        TaskStatus status = TaskStatus::Faulted;
        if (r.error != HttpError::None) {
            Fail(FetchFailureReason::Error, std::string(ToString(r.error)) + ": " + r.message);
        } else if (r.status == 429) {
            // The wait used when Retry-After is absent, negative or does not start with a number,
            // such as an HTTP date; "120" replaces it with 120 seconds.
            int seconds = 60;
            const std::string retry = r.Header("retry-after");
            if (int v = 0;
                !retry.empty() &&
                std::from_chars(retry.data(), retry.data() + retry.size(), v).ec == std::errc() &&
                v >= 0)
                seconds = v;
            info_.throttledEndTime = now_() + std::chrono::seconds(seconds);
            Fail(FetchFailureReason::Throttled,
                 "429, retry after " + std::to_string(seconds) + " s");
        } else if (!r.Ok()) {
            Fail(FetchFailureReason::Error, "the server answered " + std::to_string(r.status));
        } else {
            std::string error;
            if (auto values = ParseConfigDocument(r.body, error)) {
                // Only a fully parsed document gets here, so a failure leaves the previous set and
                // lastSuccess_ untouched.
                fetched_ = std::move(*values);
                hasFetched_ = true;
                fetchedIsNew_ = true;
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.fetchTime = now_();
                info_.failureMessage.clear();
                lastSuccess_ = std::chrono::steady_clock::now();
                status = TaskStatus::Completed;
            } else {
                Fail(FetchFailureReason::Error, error);
            }
        }
        // The client already delivers this on the main thread, so done is called directly instead
        // of being posted again.
        if (done) done(status);
    });
}

void RemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
    // Compared before the copy below, which would make the sets equal. A newly fetched set
    // identical to the active one reports false.
    const bool changed = hasFetched_ && fetchedIsNew_ && active_ != fetched_;
    // Replaces the whole set instead of merging, so a key missing from the new document falls back
    // to its default.
    if (hasFetched_ && fetchedIsNew_) active_ = fetched_;
    // A second activation without a new fetch in between therefore reports false.
    fetchedIsNew_ = false;
    queue_->Post([alive = alive_, done = std::move(done), changed] {
        if (*alive && done) done(changed);
    });
}

ConfigValue RemoteConfigService::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return ConfigValue(it->second, true);
    if (auto it = defaults_.find(key); it != defaults_.end()) return ConfigValue(it->second, true);
    return {};
}

}  // namespace services
