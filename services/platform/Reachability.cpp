/*
 * Answers whether a network is present from system files alone. An installed check replaces the
 * machine's own answer entirely; otherwise the route table is tried first and the interface states
 * second. One positive sign is enough, and unreadable files count as no sign.
 */
#include "services/platform/Reachability.h"

#include <fstream>
#include <sstream>

namespace services {

namespace {
bool (*g_platformCheck)() = nullptr;
}

bool Reachability::Reachable() {
    return g_platformCheck ? g_platformCheck() : PlatformReachable();
}

void Reachability::SetPlatformCheck(bool (*check)()) {
    g_platformCheck = check;
}

bool Reachability::HasDefaultRoute(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        if (!(fields >> iface >> destination >> gateway >> flags)) continue;
        // The flags are hexadecimal text: "0003" parses to 3, which has the kRouteUp bit set.
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        constexpr unsigned long kRouteUp = 0x1;
        if (destination == "00000000" && (f & kRouteUp) && iface != "lo") return true;
    }
    return false;
}

bool Reachability::PlatformReachable(const std::filesystem::path& routeTable,
                                     const std::filesystem::path& interfacesDir) {
    if (std::ifstream in{routeTable}) {
        std::stringstream text;
        text << in.rdbuf();
        if (HasDefaultRoute(text.str())) return true;
    }
    // With an error code, a missing directory yields an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(interfacesDir, ec)) {
        if (entry.path().filename() == "lo") continue;
        std::ifstream state(entry.path() / "operstate");
        std::string word;
        if (state >> word && word == "up") return true;
    }
    return false;
}

}  // namespace services
