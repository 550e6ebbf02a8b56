/*
 * Checks names, numbers and JSON text against fixed limits and gives back a usable value or a
 * refusal. The functions keep no state and do not call one another. A refused number comes back as
 * a failed Result with a message, refused text as a discarded JSON value.
 */
#include "services/devserver/InputRules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "services/devserver/JsonScan.h"

namespace services {

bool IsGroupName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxGroupName &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

int MaxValueOf(ConfigFault fault) {
    switch (fault) {
        case ConfigFault::Delay:
            return kMaxDelayMs;
        case ConfigFault::Throttle:
            return kMaxRetryAfterSeconds;
        default:
            return std::numeric_limits<int32_t>::max();
    }
}

engine::Result<int> WholeNumberWithin(const nlohmann::json& value, std::string_view name, int least,
                                      int most) {
    const std::string range = std::to_string(least) + " to " + std::to_string(most);
    const auto refuse = [&](const std::string& what) {
        return engine::Result<int>::Fail(std::string(name) + " " + what +
                                         "; it takes a whole number from " + range);
    };
    // The library stores 5.0 and 1e2 as floats, so both are refused here although their values are
    // whole.
    if (!value.is_number_integer()) {
        if (value.is_number_float()) return refuse("is not a whole number");
        return refuse("is not a number");
    }
    // Numbers past the signed 64-bit range arrive unsigned; all are compared as 64 bits, so
    // 2^31 is too large rather than -2^31.
    if (value.is_number_unsigned() &&
        value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return refuse("is out of range");
    const int64_t number = value.get<int64_t>();
    if (number < least || number > most) return refuse("is out of range");
    return engine::Result<int>::Ok(static_cast<int>(number));
}

nlohmann::json ParseBounded(std::string_view text) {
    // Depth is counted before parsing: 32 nested brackets go on to the parser, 33 do not. The
    // false below makes the parser return a discarded value instead of throwing, so both refusals
    // look alike to the caller.
    if (JsonNestingDepth(text) > kMaxJsonDepth)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace services
