#pragma once
// How the development server answers configuration requests, so every way a fetch can go wrong
// can be produced on purpose.
#include <optional>
#include <string_view>

namespace services {

enum class ConfigFault {
    /// The document of the active group.
    None,
    /// The document, after `faultValue` milliseconds.
    Delay,
    /// 500 with an error text.
    Fail,
    /// 429 with Retry-After: `faultValue` seconds.
    Throttle,
    /// 200 with a body that is not JSON.
    Malformed,
    /// 200 with a complete HTTP body holding a JSON document cut off halfway.
    Truncated,
    /// Announces the whole document's length, sends half of it and closes the connection.
    CloseMidBody,
    /// Never answers (until the server stops).
    Hang,
};

/// The switch name of a fault ("none", "delay", "fail", "throttle", "malformed", "truncated",
/// "close", "hang").
std::string_view ToString(ConfigFault fault);
/// The fault named `name`; nothing for an unknown name.
std::optional<ConfigFault> ConfigFaultFromName(std::string_view name);

}  // namespace services
