// Cost of analytics on the main thread and the outbox's delivery rate, against a collector on
// 127.0.0.1 in this process:
//   1. one record (a ByteBrew custom event) appended while the sender posts in the background;
//   2. one fan-out call (AnalyticsManager::LogLevelStartEvent, four records);
//   3. one record into a full outbox (collector unreachable, the oldest dropped each time), at
//      its record cap and at its byte cap;
//   4. records per second drained from a filled outbox to the collector.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GameIdentity.h"
#include "services/analytics/AnalyticsOutbox.h"
#include "services/analytics/ByteBrewService.h"
#include "services/devserver/Collector.h"
#include "services/devserver/DevServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes the samples by value because it sorts them. There must be at least one: the quantile index
// uses size() - 1, and the maximum reads the last element.
void Report(const char* what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    // Picks a real sample rather than interpolating: for 20000 samples p99 is 0.99 * 19999 =
    // 19799.01, cut to index 19799 of the sorted list.
    const auto at = [&](double q) {
        return us[static_cast<size_t>(q * static_cast<double>(us.size() - 1))];
    };
    // Counts samples strictly above the limit, so one of exactly 1000 us is not included. The
    // result is an iterator difference, which is why it is printed with %td.
    const auto over = [&](double limit) {
        return us.end() - std::upper_bound(us.begin(), us.end(), limit);
    };
    std::printf(
        "%-50s median %6.1f us  p99 %7.1f us  p99.9 %7.1f us  max %8.1f us  (n=%zu, %td over 1 "
        "ms)\n",
        what, at(0.5), at(0.99), at(0.999), us.back(), us.size(), over(1000));
}

// Times `f(i)` n times; an `f` that returns a duration times itself (to leave out a pause).
template <class F>
std::vector<double> Time(int n, F&& f) {
    std::vector<double> us;
    // Room is reserved up front and each sample is stored after its duration was taken, so the
    // bookkeeping stays out of the measured times.
    us.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        Clock::duration took;
        // Chosen at compile time from the type `f` returns. The call inside decltype is never
        // evaluated, so `f` still runs exactly once per iteration.
        if constexpr (std::is_void_v<decltype(f(i))>) {
            f(i);
            took = Clock::now() - t0;
        } else {
            took = f(i);
        }
        us.push_back(std::chrono::duration<double, std::micro>(took).count());
    }
    return us;
}

}  // namespace

int main() {
    UseGameIdentity();
    engine::Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("ragdoll-bench-analytics-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, so the collector and the
    // outboxes start from empty directories.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    auto collector = services::Collector::Open(dir / "collector.sqlite");
    // The comma operator prints the error and then yields 1 as the exit code.
    if (!collector) return std::fprintf(stderr, "%s\n", collector.error().c_str()), 1;
    services::DevServer server;
    collector.value()->Mount(server);
    if (auto started = server.Start(); !started)
        return std::fprintf(stderr, "%s\n", started.error().c_str()), 1;

    services::OutboxSettings settings;
    settings.directory = dir / "live";
    settings.collectorUrl = server.Url();
    // Far above what this block appends (20000 + 3000 + 5000 * 4 = 43000 records), so the record
    // cap does not come into these timings.
    settings.maxRecords = 1'000'000;
    {
        auto box = services::AnalyticsOutbox::Open(settings);
        if (!box) return std::fprintf(stderr, "%s\n", box.error().c_str()), 1;
        // Declared after the outbox, so it is destroyed before the outbox whose raw pointer it was
        // given.
        services::ScopedAnalyticsSink installed(box.value().get());
        Report("one record, sender posting alongside", Time(20000, [](int i) {
                   services::ByteBrewService::NewCustomEvent("level_started",
                                                             {{"level", std::to_string(i)}});
               }));
        // At a game's pace (one record a millisecond, far above a real game's rate), the sender
        // rarely holds the write lock when a record comes.
        Report("one record a millisecond, sender posting alongside", Time(3000, [](int i) {
                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                   // The clock starts after the sleep, and the lambda returns its own duration, so
                   // Time leaves the millisecond pause out of the sample.
                   const auto t0 = Clock::now();
                   services::ByteBrewService::NewCustomEvent("level_started",
                                                             {{"level", std::to_string(i)}});
                   return Clock::now() - t0;
               }));
        Report("one fan-out call (LogLevelStartEvent, 4 records)",
               Time(5000, [](int i) { AnalyticsManager::LogLevelStartEvent(i); }));
        // Gives the backlog up to 60 seconds to go out before this outbox closes, so that its
        // sending does not run into the sections below.
        box.value()->Flush(std::chrono::seconds(60));
    }

    // The same settings object serves every section, so a field that is not set again keeps its
    // value. The unreachable address below also holds for the byte cap section.
    settings.directory = dir / "full";
    settings.collectorUrl = "http://127.0.0.1:1";  // nobody listens
    settings.maxRecords = 5000;
    {
        auto box = services::AnalyticsOutbox::Open(settings);
        services::ScopedAnalyticsSink installed(box.value().get());
        // Fills the outbox to its cap of 5000 before the clock runs, so even the first timed
        // record finds it full.
        for (int i = 0; i < 5000; ++i) services::ByteBrewService::NewCustomEvent("fill");
        Report("one record into a full outbox (oldest dropped)", Time(20000, [](int i) {
                   services::ByteBrewService::NewCustomEvent("level_started",
                                                             {{"level", std::to_string(i)}});
               }));
        std::printf("  full outbox: %lld waiting, %lld dropped\n",
                    static_cast<long long>(box.value()->Pending()),
                    static_cast<long long>(box.value()->Dropped()));
        // Set before the closing brace destroys the outbox: with nobody listening at the address,
        // time spent flushing at shutdown could deliver nothing.
        box.value()->shutdownFlush = std::chrono::milliseconds(0);
    }

    // At the byte cap instead: each new record makes room by dropping the oldest pages' worth.
    settings.directory = dir / "bytes";
    // The record cap is lifted again so that the byte cap is the one that bites: this section
    // appends 10000 + 20000 = 30000 records, well below a million.
    settings.maxRecords = 1'000'000;
    settings.maxBytes = int64_t{1} << 20;
    {
        auto box = services::AnalyticsOutbox::Open(settings);
        services::ScopedAnalyticsSink installed(box.value().get());
        // Untimed filling: 10000 records reach the cap of 1048576 bytes if each takes about 105
        // bytes or more.
        for (int i = 0; i < 10000; ++i) services::ByteBrewService::NewCustomEvent("fill");
        Report("one record into an outbox at its 1 MiB cap", Time(20000, [](int i) {
                   services::ByteBrewService::NewCustomEvent("level_started",
                                                             {{"level", std::to_string(i)}});
               }));
        std::printf("  outbox at its byte cap: %lld waiting, %lld dropped\n",
                    static_cast<long long>(box.value()->Pending()),
                    static_cast<long long>(box.value()->Dropped()));
        box.value()->shutdownFlush = std::chrono::milliseconds(0);
    }

    const int n = 100000;
    settings.directory = dir / "drain";
    settings.collectorUrl = server.Url();
    settings.maxRecords = 1'000'000;
    // Must be raised again, because the settings still carry the 1 MiB cap from the section above,
    // under which part of the 100000 records would be dropped before the drain.
    settings.maxBytes = int64_t{1} << 30;
    // With sending off, the block below only fills the directory. Closing that outbox and opening
    // another on the same directory with sending on separates the cost of filling from the drain
    // that is timed.
    settings.send = false;
    {
        auto box = services::AnalyticsOutbox::Open(settings);
        for (int i = 0; i < n; ++i)
            (void)box.value()->Append(
                services::AnalyticsService::GameAnalytics,
                {{"type", "design_event"}, {"name", "level_started:level_" + std::to_string(i)}});
    }
    settings.send = true;
    // The collector already holds records from the first section, so the count printed at the end
    // is the difference from this one.
    const int64_t before = collector.value()->Total();
    // Taken before Open, so opening the filled outbox is part of the measured time.
    const auto t0 = Clock::now();
    auto box = services::AnalyticsOutbox::Open(settings);
    const bool drained = box.value()->Flush(std::chrono::seconds(120));
    // The rate divides all n records by the elapsed time, so 100000 in 4 s reads 25000 records/s.
    // It describes the whole backlog only when the line ends with "all acknowledged".
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("%-52s %.0f records/s (%d records in %.2f s, batches of %d, %s)\n",
                "outbox throughput to the collector", n / secs, n, secs, settings.batchSize,
                drained ? "all acknowledged" : "NOT drained");
    std::printf("  collector holds %lld new records\n",
                static_cast<long long>(collector.value()->Total() - before));
    // The outbox goes first, while its collector still answers. Only then is the server stopped
    // and the directory under both of them removed.
    box.value().reset();
    server.Stop();
    std::filesystem::remove_all(dir);
    return drained ? 0 : 1;
}
