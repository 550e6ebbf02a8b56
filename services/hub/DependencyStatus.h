#pragma once
// Answer of the services layer's start-up check.
#include <string_view>

namespace services {

enum class DependencyStatus {
    Available,
    /// A configured address is not an http:// or https:// address.
    UnavailableInvalid,
    /// The HTTP library could not start.
    UnavailableMissing,
    /// Anything else (tests use it to play a failed check).
    UnavailableOther,
};

/// The status's name as logs show it ("Available", "UnavailableInvalid", ...).
std::string_view ToString(DependencyStatus status);

}  // namespace services
