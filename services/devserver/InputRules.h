#pragma once
// What the development server takes from outside (the switches, group files, analytics
// batches) and how it reads numbers and JSON, so that every route refuses the same things the
// same way: with 400 and a reason, before anything changes.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "services/devserver/ConfigFault.h"

namespace services {

/// Longest A/B group name.
inline constexpr size_t kMaxGroupName = 64;
/// What a group name is, for messages.
inline constexpr std::string_view kGroupNameRule = "1 to 64 letters, digits, '_' or '-'";
/// Longest delay a switch takes: 10 minutes (never answering is the hang fault).
inline constexpr int kMaxDelayMs = 600000;
/// Longest Retry-After the throttle switch takes: a day.
inline constexpr int kMaxRetryAfterSeconds = 86400;

/// A group name as kGroupNameRule says; it names `<group>.json` of the configuration folder, so
/// it can hold no path.
bool IsGroupName(std::string_view name);

/// The largest `value` that `fault` takes (milliseconds of delay, seconds of Retry-After; any
/// 32-bit count for the others). Every fault takes 0 as its least.
int MaxValueOf(ConfigFault fault);

/// `value` as a whole number from `least` to `most`. A fraction, an exponent form such as
/// 1e20, text or anything out of range is refused with a message naming `name` and the range.
engine::Result<int> WholeNumberWithin(const nlohmann::json& value, std::string_view name, int least,
                                      int most);

/// Parses text from outside; a discarded value when it is not JSON (UTF-8 included) or is
/// nested deeper than kMaxJsonDepth.
nlohmann::json ParseBounded(std::string_view text);

}  // namespace services
