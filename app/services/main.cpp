// ragdoll_services: the development server of the game's online services on 127.0.0.1.
// Serves remote configuration per A/B group from a folder of <group>.json files and answers the
// connectivity probe; POST /control switches group and faults while it runs (docs/services.md).
#include <csignal>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/CommandLine.h"
#include "engine/platform/DataDir.h"
#include "game/core/GameIdentity.h"
#include "services/devserver/Collector.h"
#include "services/devserver/CorsPolicy.h"
#include "services/devserver/DevServer.h"
#include "services/devserver/InputRules.h"

namespace {
// Parses the command line into server settings, a fault and the collector's database path, then
// either prints stored counts or serves until a signal arrives. The flag handlers write straight
// into locals of main, so the server and collector are built only once parsing is over. The
// collector is opened and mounted before the server starts, and the server is stopped before the
// collector goes away. The main thread then only polls the flag below, which is all the signal
// handler touches, because little else may be done inside a handler.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    UseGameIdentity();
    services::DevServerSettings settings;
    // Set before the flags are described, so a --port on the command line replaces it.
    settings.port = 8787;
    services::ConfigFault fault = services::ConfigFault::None;
    int value = 0;
    std::string analyticsDb;
    bool printCounts = false;
    // Each handler returns an empty text to accept its value, or the reason it was refused. The
    // lambdas capture by reference and write to the locals above, which must outlive the parse.
    engine::CommandLine line{
        "ragdoll_services",
        "the development server of the game's online services on 127.0.0.1",
        {
            engine::NumberFlag("--port", "N",
                               "port on 127.0.0.1 (default 8787; 0 picks a free one)",
                               settings.port, 0, 65535, "a port number"),
            {"--config", "DIR", "folder of <group>.json files, each {\"values\": {...}}",
             [&](std::string_view v) -> std::string {
                 if (v.empty()) return "takes a folder name, got an empty text";
                 settings.configDir = v;
                 return {};
             }},
            {"--group", "NAME",
             "A/B group whose values are served (default \"default\"; letters, digits,\n'_' and "
             "'-')",
             [&](std::string_view v) -> std::string {
                 if (!services::IsGroupName(v))
                     return "takes a name of " + std::string(services::kGroupNameRule);
                 settings.group = v;
                 return {};
             }},
            {"--fault", "NAME", "none, delay, fail, throttle, malformed, truncated, close or hang",
             [&](std::string_view v) -> std::string {
                 auto f = services::ConfigFaultFromName(v);
                 if (!f)
                     return "takes none, delay, fail, throttle, malformed, truncated, close or "
                            "hang";
                 // Kept apart from the settings, because the server takes the fault together with
                 // --value in SetFault.
                 fault = *f;
                 return {};
             }},
            engine::NumberFlag("--value", "N",
                               "milliseconds for delay (up to 600000), Retry-After seconds for "
                               "throttle\n(up to 86400)",
                               value, 0, std::numeric_limits<int>::max(), "a whole number"),
            {"--allow-origin", "ORIGIN",
             "a web page that may call the server from a browser, e.g. the\nbrowser game's "
             "http://127.0.0.1:8080 (repeatable; default none)",
             [&](std::string_view v) -> std::string {
                 auto origin = services::CorsPolicy::ParseOrigin(std::string(v));
                 if (!origin) return origin.error();
                 // Stores the parsed origin, not the raw text. Each repeat of the flag adds one
                 // more entry.
                 settings.allowedOrigins.push_back(origin.value());
                 return {};
             }},
            engine::TextFlag("--analytics-db", "FILE",
                             "collector database (default <data dir>/collector.sqlite)",
                             analyticsDb),
            engine::SwitchFlag(
                "--counts",
                "print the collector's record counts by service and event name, then exit",
                printCounts),
        }};
    if (auto code = engine::ExitCode(engine::ParseCommandLine(argc, argv, line))) return *code;
    // Checked after the parse because the limit depends on the fault and the flags may come in
    // either order. By the limits in the help text, 100000 is accepted for delay (up to 600000)
    // but refused for throttle (up to 86400).
    if (value > services::MaxValueOf(fault)) {
        std::fprintf(stderr, "--value for the %s fault takes 0 to %d\n",
                     std::string(services::ToString(fault)).c_str(), services::MaxValueOf(fault));
        return 2;
    }
    services::DevServer server(settings);
    server.SetFault(fault, value);
    // The data folder is looked up only when no database was named, so a run with --analytics-db
    // does not depend on it.
    if (analyticsDb.empty()) {
        auto dir = engine::DataDir::Ensure();
        if (!dir) return std::fprintf(stderr, "ragdoll_services: %s\n", dir.error().c_str()), 1;
        analyticsDb = (dir.value() / "collector.sqlite").string();
    }
    auto collector = services::Collector::Open(analyticsDb);
    if (!collector)
        return std::fprintf(stderr, "ragdoll_services: %s\n", collector.error().c_str()), 1;
    // Leaves before Start, so asking for the counts never begins listening on the port.
    if (printCounts) {
        for (const auto& [key, n] : collector.value()->Counts())
            std::printf("%-60s %lld\n", key.c_str(), static_cast<long long>(n));
        std::printf("%-60s %lld\n", "total", static_cast<long long>(collector.value()->Total()));
        return 0;
    }
    // Mounted before Start, so the collector is in place when the first request arrives.
    collector.value()->Mount(server);
    auto started = server.Start();
    if (!started) {
        std::fprintf(stderr, "ragdoll_services: %s\n", started.error().c_str());
        return 1;
    }
    std::string allowed;
    // The separator goes in only once the text has something in it: one origin prints alone, two
    // print as "a, b".
    for (const std::string& origin : settings.allowedOrigins)
        allowed += (allowed.empty() ? "" : ", ") + origin;
    if (allowed.empty()) allowed = "none (--allow-origin ORIGIN lets the browser game in)";
    // Installed only after a successful start. Until then Ctrl+C has its default effect and ends
    // the process at once.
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
    // Output to a pipe or file is buffered, so without the flush a script waiting for the address
    // would see nothing while the loop below runs. The loop looks at the flag about every 100 ms.
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Locals are destroyed in reverse order, so the collector would go before the server it is
    // mounted on. Stopping here ends the serving first, and the totals below are read afterwards.
    server.Stop();
    std::printf(
        "ragdoll_services: stopped after %d configuration requests; collector holds %lld records\n",
        server.ConfigRequests(), static_cast<long long>(collector.value()->Total()));
    return 0;
}
