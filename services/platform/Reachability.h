#pragma once
// Whether the device has a network at all, as the platform reports it (no traffic is sent).
#include <filesystem>
#include <string>

namespace services {

class Reachability {
public:
    Reachability() = delete;

    /// The platform's answer: the check installed by SetPlatformCheck, else the route table and
    /// interfaces of this machine.
    static bool Reachable();
    /// Replaces the machine check for the rest of the process (the browser installs
    /// navigator.onLine, having no route table); null restores it.
    static void SetPlatformCheck(bool (*check)());

    /// A default route in `routeTable` (Linux's /proc/net/route format), or an interface other
    /// than loopback whose operstate under `interfacesDir` (/sys/class/net) is "up".
    static bool PlatformReachable(const std::filesystem::path& routeTable = "/proc/net/route",
                                  const std::filesystem::path& interfacesDir = "/sys/class/net");
    /// Whether `text` (the route table) lists a default route (destination 00000000) that is up.
    static bool HasDefaultRoute(const std::string& text);
};

}  // namespace services
