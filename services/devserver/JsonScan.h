#pragma once
// Looks at JSON text before the JSON library does. nlohmann's parser refuses a whole text for
// one bad byte, and copying or printing a value nested a hundred thousand deep overflows the
// stack; the server takes text from outside, so it checks both first and splits an analytics
// batch into its records without parsing it, so that one bad record costs only that record.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

/// Deepest nesting of arrays and objects the server parses (its own documents use 2 or 3).
inline constexpr int kMaxJsonDepth = 32;

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
/// U+10FFFF).
bool IsUtf8(std::string_view text);

/// Deepest nesting of arrays and objects in `text` (text inside strings does not count); the
/// text need not be valid JSON.
int JsonNestingDepth(std::string_view text);

/// The raw texts of the elements of the array that member `key` of the object `text` holds,
/// in order, each trimmed of white space. Nothing, with `why`, when `text` is not one object
/// whose `key` appears once and is an array with well-bracketed, complete elements. The
/// elements themselves are not checked: each is to be parsed (or refused) on its own.
std::optional<std::vector<std::string_view>> ArrayMemberElements(std::string_view text,
                                                                 std::string_view key,
                                                                 std::string* why = nullptr);

}  // namespace services
