#pragma once
// Names of enumerators, written once per enum and used by JSON fields, analytics texts and logs.
//
//   enum class LoopType : uint8_t { Restart, Yoyo, Incremental };
//   template <>
//   struct engine::EnumNames<engine::LoopType> {
//       static constexpr const char* names[] = {"Restart", "Yoyo", "Incremental"};
//   };
//
// `names[i]` is the name of the enumerator whose value is i, counting from 0; a value without an
// entry (a negative sentinel, a cast from a stray number) has no name. This header is light on
// purpose: an enum's own header includes it without pulling in the JSON reflection.
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// Names of an enum's values (specialise with a `names` array, see above).
template <class E>
struct EnumNames;

/// An enum with an `EnumNames` specialisation visible.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

/// How many enumerators have names (values 0 to count - 1).
template <NamedEnum E>
constexpr size_t EnumCount() {
    return std::size(EnumNames<E>::names);
}

/// The enumerator name of `value` ("Rewarded"); empty for a value without one.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    using U = std::underlying_type_t<E>;
    const U raw = static_cast<U>(value);
    if constexpr (std::is_signed_v<U>) {
        if (raw < 0) return {};
    }
    const auto i = static_cast<std::make_unsigned_t<U>>(raw);
    return i < EnumCount<E>() ? std::string_view(EnumNames<E>::names[i]) : std::string_view{};
}

/// The name of `value`, or its number in decimal when it has no name; never empty, so a stray
/// value still shows what it was.
template <NamedEnum E>
std::string EnumText(E value) {
    const std::string_view name = EnumName(value);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
}

/// Whether `ParseEnum` compares names exactly or ignoring ASCII case.
enum class EnumCase { Exact, Ignore };

/// The enumerator called `name`, or nothing for a name no enumerator has.
template <NamedEnum E>
constexpr std::optional<E> ParseEnum(std::string_view name, EnumCase match = EnumCase::Exact) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < EnumCount<E>(); ++i) {
        const std::string_view candidate = EnumNames<E>::names[i];
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = match == EnumCase::Exact ? candidate[k] == name[k]
                                            : lower(candidate[k]) == lower(name[k]);
        if (same) return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace engine
