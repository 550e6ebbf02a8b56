// ragdoll_services: the development server of the game's online services on 127.0.0.1.
// Serves remote configuration per A/B group from a folder of <group>.json files and answers the
// connectivity probe; POST /control switches group and faults while it runs (docs/services.md).
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "app/common/AppOptions.h"
#include "engine/platform/DataDir.h"
#include "services/devserver/Collector.h"
#include "services/devserver/CorsPolicy.h"
#include "services/devserver/DevServer.h"
#include "services/devserver/InputRules.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

void Usage() {
    std::puts(
        "usage: ragdoll_services [--port N] [--config DIR] [--group NAME] [--fault NAME] [--value "
        "N]\n"
        "                        [--allow-origin ORIGIN]... [--analytics-db FILE] [--counts]\n"
        "  --port N      port on 127.0.0.1 (default 8787; 0 picks a free one)\n"
        "  --config DIR  folder of <group>.json files, each {\"values\": {...}}\n"
        "  --group NAME  A/B group whose values are served (default \"default\"; letters, digits,\n"
        "                '_' and '-')\n"
        "  --fault NAME  none, delay, fail, throttle, malformed, truncated, close or hang\n"
        "  --value N     milliseconds for delay (up to 600000), Retry-After seconds for throttle\n"
        "                (up to 86400)\n"
        "  --analytics-db FILE  collector database (default <data dir>/collector.sqlite)\n"
        "  --counts      print the collector's record counts by service and event name, then exit\n"
        "  --allow-origin ORIGIN  a web page that may call the server from a browser, e.g. the\n"
        "                browser game's http://127.0.0.1:8080 (repeatable; default none)");
}
}  // namespace

int main(int argc, char** argv) {
    services::DevServerSettings settings;
    settings.port = 8787;
    services::ConfigFault fault = services::ConfigFault::None;
    int value = 0;
    std::string analyticsDb;
    bool printCounts = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--port") {
            if (!(v = next()) || !ParseNumber(v, settings.port) || settings.port < 0 ||
                settings.port > 65535) {
                std::fprintf(stderr, "--port takes a port number from 0 to 65535\n");
                return 2;
            }
        } else if (a == "--config") {
            if (!(v = next())) return std::fprintf(stderr, "--config needs a folder\n"), 2;
            settings.configDir = v;
        } else if (a == "--group") {
            if (!(v = next()) || !services::IsGroupName(v))
                return std::fprintf(stderr, "--group takes a name of %s\n",
                                    std::string(services::kGroupNameRule).c_str()),
                       2;
            settings.group = v;
        } else if (a == "--fault") {
            auto f = (v = next()) ? services::ConfigFaultFromName(v) : std::nullopt;
            if (!f) {
                std::fprintf(stderr,
                             "--fault takes none, delay, fail, throttle, malformed, truncated, "
                             "close or hang\n");
                return 2;
            }
            fault = *f;
        } else if (a == "--value") {
            if (!(v = next()) || !ParseNumber(v, value) || value < 0) {
                std::fprintf(stderr, "--value takes a whole number >= 0\n");
                return 2;
            }
        } else if (a == "--allow-origin") {
            if (!(v = next())) return std::fprintf(stderr, "--allow-origin needs an origin\n"), 2;
            auto origin = services::CorsPolicy::ParseOrigin(v);
            if (!origin)
                return std::fprintf(stderr, "--allow-origin: %s\n", origin.error().c_str()), 2;
            settings.allowedOrigins.push_back(origin.value());
        } else if (a == "--counts") {
            printCounts = true;
        } else if (a == "--analytics-db") {
            if (!(v = next()) || !*v)
                return std::fprintf(stderr, "--analytics-db needs a file\n"), 2;
            analyticsDb = v;
        } else {
            std::fprintf(stderr, "unknown option '%s'\n", argv[i]);
            Usage();
            return 2;
        }
    }
    if (value > services::MaxValueOf(fault)) {
        std::fprintf(stderr, "--value for the %s fault takes 0 to %d\n",
                     std::string(services::ToString(fault)).c_str(), services::MaxValueOf(fault));
        return 2;
    }
    services::DevServer server(settings);
    server.SetFault(fault, value);
    if (analyticsDb.empty()) {
        auto dir = engine::DataDir::Ensure();
        if (!dir) return std::fprintf(stderr, "ragdoll_services: %s\n", dir.error().c_str()), 1;
        analyticsDb = (dir.value() / "collector.sqlite").string();
    }
    auto collector = services::Collector::Open(analyticsDb);
    if (!collector)
        return std::fprintf(stderr, "ragdoll_services: %s\n", collector.error().c_str()), 1;
    if (printCounts) {
        for (const auto& [key, n] : collector.value()->Counts())
            std::printf("%-60s %lld\n", key.c_str(), static_cast<long long>(n));
        std::printf("%-60s %lld\n", "total", static_cast<long long>(collector.value()->Total()));
        return 0;
    }
    collector.value()->Mount(server);
    auto started = server.Start();
    if (!started) {
        std::fprintf(stderr, "ragdoll_services: %s\n", started.error().c_str());
        return 1;
    }
    std::string allowed;
    for (const std::string& origin : settings.allowedOrigins)
        allowed += (allowed.empty() ? "" : ", ") + origin;
    if (allowed.empty()) allowed = "none (--allow-origin ORIGIN lets the browser game in)";
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf(
        "ragdoll_services: listening on %s (group \"%s\", fault %s)\n"
        "  run the game with --services-url %s\n"
        "  analytics collector: %s (counts: curl %s/analytics/counts)\n"
        "  pages allowed to call it from a browser: %s\n",
        server.Url().c_str(), settings.group.c_str(),
        std::string(services::ToString(fault)).c_str(), server.Url().c_str(), analyticsDb.c_str(),
        server.Url().c_str(), allowed.c_str());
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    std::printf(
        "ragdoll_services: stopped after %d configuration requests; collector holds %lld records\n",
        server.ConfigRequests(), static_cast<long long>(collector.value()->Total()));
    return 0;
}
