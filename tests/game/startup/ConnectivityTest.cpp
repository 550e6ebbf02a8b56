/*
 * Checks how the game reacts to the network and to the memory of the device. Tests set a condition
 * through the hub (a reachability override, an installed size, a memory table file) or by stopping
 * the probe server, let frames run where needed, then read static state: the time scale, Utility's
 * connected flag, RamInfo and meminfo::minf. The last three outlive a test, so the fixture resets
 * them on both sides. RamInfo::Reset must also come before a new installed size can show in
 * RamInfo::Ram. The last two tests cover the log switch and the countdown label and set up no hub.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/startup/CheckInternet.h"
#include "game/startup/DebugState.h"
#include "game/startup/InternetConnectivityChecker.h"
#include "game/startup/RamInfo.h"
#include "game/startup/TimerCountDown.h"
#include "game/startup/Utility.h"
#include "game/startup/meminfo.h"
#include "tests/game/startup/StartupFixture.h"
#include "tests/services/platform/MeminfoFixtures.h"

namespace {

class ConnectivityTest : public testing_support::StartupFixture {
protected:
    ConnectivityTest() {
        RamInfo::Reset();
        Utility::IsInternetConnected(false);
        meminfo::minf = {};
    }
    ~ConnectivityTest() override {
        RamInfo::Reset();
        Utility::IsInternetConnected(false);
        meminfo::minf = {};
        // The error_code form keeps the destructor from throwing; several tests never write the
        // file.
        std::error_code ec;
        std::filesystem::remove(table_, ec);
    }
    // Points the memory table at a file holding `text`.
    void Table(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the hub gets the path. Opening the file again replaces the previous table.
        std::ofstream(table_) << text;
        Hub().SetMemoryTablePath(table_);
    }
    std::filesystem::path table_ =
        std::filesystem::temp_directory_path() / ("meminfo-game-" + std::to_string(::getpid()));
};

TEST_F(ConnectivityTest, OfflineOverlayFreezesPlayUntilTheNetworkReturns) {
    MakeHub(false);
    auto* canvas = Create("NoInternetCanvas");
    auto* check = Create("CheckInternet")->AddComponent<CheckInternet>();
    check->internetNotAvailableCanvas = canvas;
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.001f);
    EXPECT_TRUE(canvas->ActiveSelf());
    engine::Time::SetTimeScale(0.25f);  // slow motion does not win while offline
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.001f);
    Hub().SetReachableOverride(true);
    Frames(1);
    // Back to 1, not to the 0.25 that was set while offline.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(canvas->ActiveSelf());
}

TEST_F(ConnectivityTest, ProbeFollowsTheServerEveryFiveSeconds) {
    MakeHub();
    Create("Checker")->AddComponent<InternetConnectivityChecker>();
    Settle();
    Frames(1);
    Settle();
    Frames(1);
    EXPECT_TRUE(Utility::IsInternetConnected());
    Server().Stop();
    // 0.1 s past the five-second interval, so that a probe meets the stopped server.
    RunFor(5.1);
    Settle();
    Frames(1);
    EXPECT_FALSE(Utility::IsInternetConnected());

    // The routine form answers the caller once.
    int answers = 0;
    // Starts as true, so the false expected below can come only from the callback.
    bool last = true;
    auto* owner = Create("Owner")->AddComponent<InternetConnectivityChecker>();
    owner->StartRoutine(Utility::checkInternetConnection([&](bool ok) {
        ++answers;
        last = ok;
    }));
    RunFor(0.1);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(last);
}

TEST_F(ConnectivityTest, NoProbeAddressNeverConnects) {
    DropHub();
    Create("Checker")->AddComponent<InternetConnectivityChecker>();
    Frames(3);
    EXPECT_FALSE(Utility::IsInternetConnected());
}

TEST_F(ConnectivityTest, InstalledMemoryGatesAdvertsAbove2048Megabytes) {
    MakeHub();
    struct Case {
        int64_t mb;
        bool eligible;
    };
    for (Case c : {Case{2048, false}, Case{2049, true}, Case{1024, false}, Case{8192, true}}) {
        SCOPED_TRACE(c.mb);
        Hub().SetInstalledMegabytesOverride(c.mb);
        EXPECT_EQ(Utility::EligibleDevie(), c.eligible);
        EXPECT_EQ(Utility::CanShowAd(), c.eligible);
    }
    // The loop ends with 8192 MB installed, so reachability alone makes the next answer false.
    Hub().SetReachableOverride(false);
    EXPECT_FALSE(Utility::CanShowAd()) << "offline never shows adverts";
}

TEST_F(ConnectivityTest, RamInGigabytesRoundsUpAndIsComputedOnce) {
    MakeHub();
    struct Case {
        int64_t mb;
        float gb;
    };
    // The expected values are megabytes over 1024, rounded up to a tenth: 3800 / 1024 = 3.71 gives
    // 3.8, 3850 / 1024 = 3.76 gives 3.8 and 4000 / 1024 = 3.91 gives 4.0.
    for (Case c : {Case{3800, 3.8f}, Case{3850, 3.8f}, Case{4000, 4.0f}, Case{6144, 6.0f}}) {
        SCOPED_TRACE(c.mb);
        RamInfo::Reset();
        Hub().SetInstalledMegabytesOverride(c.mb);
        EXPECT_FLOAT_EQ(RamInfo::Ram(), c.gb);
    }
    // There is no Reset before this one; a fresh computation would give 1.0.
    Hub().SetInstalledMegabytesOverride(1024);
    EXPECT_FLOAT_EQ(RamInfo::Ram(), 6.0f) << "the first value stays for the run";
}

TEST_F(ConnectivityTest, AvailableMemoryIsWholeMegabytesOfTheTable) {
    MakeHub();
    struct Case {
        std::string table;
        float mb;
    };
    // 2048 / 1024 = 2, while 2047 / 1024 = 1.999 gives 1: the fraction is dropped, not rounded.
    const Case cases[] = {
        {"MemAvailable:       2048 kB\n", 2},
        {"MemAvailable:       2047 kB\n", 1},
        {fixtures::kPhone3G, 1044},
        {fixtures::kDesktop24G, 21652},
        {fixtures::kOldKernel, 0},
    };
    for (const Case& c : cases) {
        Table(c.table);
        EXPECT_FLOAT_EQ(RamInfo::GetAvailableRam(), c.mb);
        EXPECT_FLOAT_EQ(RamInfo::AvailableRam, c.mb);
    }
    // The total stays in minf even though the last table's available figure came out as 0.
    EXPECT_EQ(meminfo::minf.memtotal, 1018232);
}

TEST_F(ConnectivityTest, MissingTableFallsBackToInstalledMemory) {
    MakeHub();
    Hub().SetMemoryTablePath("/nonexistent/meminfo");
    Hub().SetInstalledMegabytesOverride(3072);
    engine::LogCapture log;
    EXPECT_FALSE(meminfo::getMemInfo());
    EXPECT_FLOAT_EQ(RamInfo::GetAvailableRam(), 3072);
    EXPECT_TRUE(log.Contains("Could not get Memory Info"));
}

TEST_F(ConnectivityTest, ReleaseDebugStateSwitchesTheLogOff) {
    Create("Dev")->AddComponent<DebugState>();
    Frames(1);
    EXPECT_TRUE(engine::Log::Enabled());
    Create("Release")->AddComponent<DebugState>()->debugState = DebuggerState::Release;
    Frames(1);
    EXPECT_FALSE(engine::Log::Enabled());
}

TEST_F(ConnectivityTest, CountdownLabelHidesItselfAndKeepsItsLastValue) {
    auto* object = Create("Countdown");
    auto* label = object->AddComponent<engine::Text>();
    // Inactive during setup, so that TimerTxt is assigned before activation writes the first label
    // text, which is checked without a frame in between.
    object->SetActive(false);
    auto* timer = object->AddComponent<TimerCountDown>();
    timer->TimerTxt = label;
    object->SetActive(true);
    EXPECT_EQ(label->text, "Ad in <color=blue> AR</color>");
    double t = 0;
    // The limit of 10 s ends the loop if the label never hides itself.
    while (object->ActiveSelf() && t < 10) {
        Frames(1);
        t += 1.0 / 60.0;
    }
    EXPECT_NEAR(t, 5.0, 0.05);
    EXPECT_LT(timer->Seconds(), 1.0f);
    object->SetActive(true);
    t = 0;
    while (object->ActiveSelf() && t < 10) {
        Frames(1);
        t += 1.0 / 60.0;
    }
    // The second showing lasts 1 s instead of 5, because the timer goes on from the value below 1
    // that it kept.
    EXPECT_NEAR(t, 1.0, 0.05);
}

}  // namespace
