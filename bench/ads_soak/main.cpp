// Soak of the advert flow: 500 cycles of load, interstitial show and close, rewarded show,
// countdown, close and reward, through the ad manager and both adapters over the simulated
// services. Prints live engine objects, pending simulation events, listeners and resident memory
// after the warm-up and at the end: all must stay flat.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GameIdentity.h"
#include "game/startup/RemoteConfig.h"
#include "services/ads/AdServices.h"
#include "services/hub/ServiceHub.h"

namespace {

// The second field of statm is the resident set in pages, so with 4096-byte pages a reading of
// 2500 becomes 2500 * 4 = 10000 kB. If the file cannot be opened both numbers stay 0 and so does
// the result.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Snapshot {
    size_t objects = 0;
    size_t pending = 0;
    int listeners = 0;
    long rssKb = 0;
};

}  // namespace

int main(int argc, char** argv) {
    UseGameIdentity();
    int cycles = 500;
    const engine::CommandLine line{
        "ads_soak",
        "advert cycles through the simulated networks, checking nothing leaks",
        {engine::NumberFlag("--cycles", "N", "advert cycles (default 500)", cycles, 1, 1000000,
                            "a number of cycles")}};
    if (auto code = engine::ExitCode(engine::ParseCommandLine(argc, argv, line))) return *code;
    engine::Log::SetConsole(false);
    engine::Engine engine;
    const auto memFile =
        std::filesystem::temp_directory_path() / ("ads-soak-" + std::to_string(::getpid()));
    // The unnamed stream is destroyed at the end of this statement, so the line is flushed and the
    // file closed before the hub is given the path below.
    std::ofstream(memFile) << "MemAvailable: 2048000 kB\n";
    services::ServiceHub hub(engine.MainQueue(), {});
    hub.SetReachableOverride(true);
    hub.SetInstalledMegabytesOverride(4096);
    hub.SetMemoryTablePath(memFile);
    RemoteConfig::interstitialAdDelay = 0;
    RemoteConfig::adStartLevel = 0;

    services::AdSimSettings settings;
    // The waits in the loop are tied to these numbers: 1.1 outlasts the countdown of 1, and 1.0
    // outlasts the delay of 0.5. Raise either setting and the matching Advance calls must grow
    // with it.
    settings.fill = 1;
    settings.delay = 0.5;
    settings.countdown = 1;
    services::SimulatedAdServices ads(settings);
    auto& sim = ads.Simulation();
    AdsManager* manager = engine.Scenes().Active().CreateObject("Ads")->AddComponent<AdsManager>();
    manager->Initialize();
    engine.Advance(5);

    int continuations = 0, rewards = 0, shown = 0;
    Snapshot warm, end;
    for (int i = 0; i < cycles; ++i) {
        // A cycle counts as shown when the call returns true, while the callback counts on its
        // own. The exit code compares the two totals, so a continuation that is lost or runs twice
        // makes the run fail.
        if (manager->CallInterstitial(
                AdsPlacement::level_complete, [&] { ++continuations; }, false))
            ++shown;
        engine.Advance(1.1);
        sim.Close();
        engine.Advance(1.0);  // the reload
        // `ok` adds 1 or 0, and the total must equal the number of cycles at the end, so a refused
        // reward fails the run even when memory is flat.
        manager->ShowRewardedAd("soak", [&](bool ok) { rewards += ok; });
        engine.Advance(1.1);
        sim.Close();
        engine.Advance(1.0);
        Snapshot s;
        s.objects = engine::ObjectRegistry::LiveCount();
        s.pending = sim.PendingEvents();
        s.listeners = ads.Max().Listeners();
        s.rssKb = ResidentKb();
        // The index starts at 0, so 49 is the end of the 50th cycle. `end` is overwritten every
        // time and keeps the last cycle, taken at the same point of the flow, which makes the two
        // comparable.
        if (i == 49) warm = s;
        end = s;
    }
    std::filesystem::remove(memFile);
    std::printf("ads_soak: %d cycles, interstitials shown=%d continuations=%d rewards=%d\n", cycles,
                shown, continuations, rewards);
    std::printf(
        "ads_soak: after 50 cycles objects=%zu pending_events=%zu max_listeners=%d rss_kb=%ld\n",
        warm.objects, warm.pending, warm.listeners, warm.rssKb);
    std::printf(
        "ads_soak: after %d cycles objects=%zu pending_events=%zu max_listeners=%d rss_kb=%ld\n",
        cycles, end.objects, end.pending, end.listeners, end.rssKb);
    // Objects and listeners must match exactly, since one leaked per cycle would show as 450 more
    // after the default 500 cycles. Pending events get a slack of 2 and resident memory 512 kB, a
    // little over 1 kB per cycle over those 450.
    const bool flat = end.objects == warm.objects && end.pending <= warm.pending + 2 &&
                      end.listeners == warm.listeners && end.rssKb <= warm.rssKb + 512;
    std::printf("ads_soak: %s\n", flat ? "flat (no leaked objects, no memory growth)" : "GROWTH");
    return flat && continuations == shown && rewards == cycles ? 0 : 1;
}
