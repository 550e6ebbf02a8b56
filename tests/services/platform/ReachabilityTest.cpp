/*
 * Checks how a route table's text and the operstate files of network interfaces become a yes or no
 * about the network, and how an installed check overrides that answer. The route test passes
 * strings, the fallback test builds a small tree of files in place of the system's, and the last
 * test asks the real machine. The installed check outlives the call that sets it, so it must be
 * removed again.
 */
#include "services/platform/Reachability.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(Reachability, ADefaultRouteThatIsUpCounts) {
    using services::Reachability;
    // The first row is the default route: destination 00000000 with flags 0003, which is up (1)
    // plus gateway (2). The second is only the local network.
    const std::string wifi = std::string(kHeader) +
                             "wlan0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                             "wlan0\t0002A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n";
    const std::string lanOnly =
        std::string(kHeader) + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    // Flags 0002 lack the up bit (1), so the zero destination alone is not enough.
    const std::string routeDown =
        std::string(kHeader) + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
    EXPECT_TRUE(Reachability::HasDefaultRoute(wifi));
    EXPECT_FALSE(Reachability::HasDefaultRoute(lanOnly));
    EXPECT_FALSE(Reachability::HasDefaultRoute(routeDown));
    EXPECT_FALSE(Reachability::HasDefaultRoute(kHeader));
    EXPECT_FALSE(Reachability::HasDefaultRoute(""));
}

// Without a default route, an interface other than loopback that is up still counts.
TEST(Reachability, FallsBackToInterfacesThatAreUp) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("reach-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto route = dir / "route";
    const auto net = dir / "net";
    std::filesystem::create_directories(net / "lo");
    std::filesystem::create_directories(net / "eth0");
    std::ofstream(route) << kHeader;
    std::ofstream(net / "lo" / "operstate") << "unknown\n";
    std::ofstream(net / "eth0" / "operstate") << "down\n";
    EXPECT_FALSE(services::Reachability::PlatformReachable(route, net));
    // Opening the file again truncates it, so "up" replaces "down".
    std::ofstream(net / "eth0" / "operstate") << "up\n";
    EXPECT_TRUE(services::Reachability::PlatformReachable(route, net));
    std::ofstream(net / "lo" / "operstate") << "up\n";
    std::ofstream(net / "eth0" / "operstate") << "down\n";
    EXPECT_FALSE(services::Reachability::PlatformReachable(route, net)) << "loopback never counts";
    std::filesystem::remove_all(dir);
}

// A platform without a route table (the browser) answers through its own check; removing
// the check gives the machine's answer back.
TEST(Reachability, AnInstalledCheckAnswersUntilItIsRemoved) {
    using services::Reachability;
    const bool machine = Reachability::Reachable();
    // Both answers are tried, so one of them must differ from the machine's own and show that the
    // check is used.
    Reachability::SetPlatformCheck([] { return false; });
    EXPECT_FALSE(Reachability::Reachable());
    Reachability::SetPlatformCheck([] { return true; });
    EXPECT_TRUE(Reachability::Reachable());
    Reachability::SetPlatformCheck(nullptr);
    EXPECT_EQ(Reachability::Reachable(), machine);
}

}  // namespace
