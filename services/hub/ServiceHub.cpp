/*
 * Keeps track of the current hub and answers questions about start-up, network and memory, with
 * overrides set on that hub going ahead of the platform's answer. Constructing a hub makes it
 * current and remembers the one before; destroying it while current puts that one back. The
 * start-up check posts its answer to the hub's queue, while a web probe goes out through the hub's
 * HTTP client. The static queries read the shared pointer without a lock.
 */
#include "services/hub/ServiceHub.h"

#include "engine/core/Engine.h"
#include "services/platform/Reachability.h"

namespace services {

std::string_view ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {
ServiceHub* g_currentHub = nullptr;

std::string Join(const std::string& base, const char* path) {
    // An empty base stays empty, so an offline hub gets no address instead of a bare path.
    // Otherwise trailing slashes go first: "base//" with "/config" gives "base/config".
    if (base.empty()) return {};
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + path;
}

bool LooksLikeHttp(const std::string& url) {
    return url.empty() || url.starts_with("http://") || url.starts_with("https://");
}
}  // namespace

// previous_ takes the old pointer before the body replaces it. The configuration address is built
// from settings_ because the parameter has been moved from by then.
ServiceHub::ServiceHub(std::shared_ptr<engine::MainThreadQueue> queue, ServicesSettings settings)
    : queue_(std::move(queue)),
      settings_(std::move(settings)),
      http_(queue_),
      remoteConfig_(http_, queue_, Join(settings_.url, "/config")),
      previous_(g_currentHub) {
    g_currentHub = this;
}

ServiceHub::~ServiceHub() {
    // previous_ is a plain pointer, so nested hubs have to end in the reverse order of their
    // making.
    if (g_currentHub == this) g_currentHub = previous_;
}

ServiceHub* ServiceHub::Current() {
    return g_currentHub;
}

std::string ServiceHub::ProbeUrl() const {
    return settings_.probeUrl.empty() ? Join(settings_.url, "/probe") : settings_.probeUrl;
}

void ServiceHub::CheckDependenciesAsync(std::function<void(DependencyStatus)> done) {
    DependencyStatus status = DependencyStatus::Available;
    // An override wins over both checks, and a missing library is reported ahead of a bad address.
    if (dependency_) {
        status = *dependency_;
    } else if (!HttpClient::TransportAvailable()) {
        status = DependencyStatus::UnavailableMissing;
    } else if (!LooksLikeHttp(settings_.url) || !LooksLikeHttp(settings_.probeUrl)) {
        status = DependencyStatus::UnavailableInvalid;
    }
    queue_->Post([done = std::move(done), status] {
        if (done) done(status);
    });
}

bool ServiceHub::NetworkReachable() {
    if (g_currentHub && g_currentHub->reachable_) return *g_currentHub->reachable_;
    return Reachability::Reachable();
}

int64_t ServiceHub::InstalledMegabytes() {
    if (g_currentHub && g_currentHub->installedMb_) return *g_currentHub->installedMb_;
    return MemoryTable::InstalledMegabytes();
}

std::optional<MemoryTableValues> ServiceHub::ReadMemoryTable() {
    return MemoryTable::Read(g_currentHub ? g_currentHub->memoryTable_ : "/proc/meminfo");
}

void ServiceHub::WebProbe(std::function<void(bool)> done) {
    const std::string url = g_currentHub ? g_currentHub->ProbeUrl() : std::string();
    if (url.empty()) {
        if (engine::Engine::Exists())
            engine::Engine::Current().MainQueue()->Post([done = std::move(done)] {
                if (done) done(false);
            });
        return;
    }
    HttpRequest request;
    request.url = url;
    request.totalTimeoutMs = 0;  // the probe waits as long as the platform's defaults allow
    request.connectTimeoutMs = 0;
    request.maxBodyBytes = 64 * 1024;
    // A non-empty address can only have come from a hub, so g_currentHub is not null here.
    g_currentHub->http_.Send(std::move(request), [done = std::move(done)](const HttpResponse& r) {
        // A completed exchange counts whatever its status, a 404 included.
        if (done) done(r.error == HttpError::None);
    });
}

}  // namespace services
