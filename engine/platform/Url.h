#pragma once
// Opens web and store addresses the way the platform does. On the desktop that is `xdg-open`
// started directly with the address as its one argument (never through a shell, so nothing in
// the address is interpreted); without a display the address is only logged. Tests install a
// recorder instead.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Url {
public:
    Url() = delete;

    /// Opens `url`; false when it is empty or the opener could not be started.
    static bool Open(std::string_view url);
    /// Replaces the platform opener (null restores it); returns what Open should report.
    static void SetOpener(std::function<bool(std::string_view)> opener);
    /// The application's identifier as the stores know it (from its `AppIdentity`).
    static std::string ApplicationId();

    /// The arguments `xdg-open` is started with for `url` (program name first).
    static std::vector<std::string> OpenerArguments(std::string_view url);
};

}  // namespace engine
