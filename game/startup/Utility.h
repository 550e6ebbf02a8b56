#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/routine/Routine.h"
#include "game/startup/OrderedDictionary.h"

namespace engine {
class Component;
}

/// Shared conversions, dictionary helpers, screen queries and delay routines.
///
/// Text conventions: an empty text or a lone "-" means "no value"; numbers use a point as the
/// decimal mark whatever the device's language; lists are separated by ";", dictionary pairs by
/// ";" with "=" inside a pair, vector components by ":".
class Utility {
public:
    Utility() = delete;

    /// Thrown by the text parsers (and only by them) on malformed text. Code that reads text it
    /// does not control (remote values, stored values) catches it and falls back to a default.
    class FormatError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Text-to-text dictionary produced by StringToDictionary, in the text's order.
    using StringDictionary = OrderedDictionary;

    // Text conversions. Blanks around a number or boolean are ignored.

    /// "true" or "false" in any letter case; anything else, the empty text included, throws.
    static bool ToBool(std::string_view val);
    /// The whole part before the first "." ("12.7" gives 12); no value gives 0.
    static int ToInt(std::string_view val);
    /// As ToInt, 64-bit.
    static int64_t ToLong(std::string_view val);
    /// No value gives 0; throws on malformed text or a value outside the float range.
    static float ToFloat(std::string_view val);
    /// No value gives 0; throws on malformed text or a value outside the double range.
    static double ToDouble(std::string_view val);
    /// The ";"-separated parts in order, empty parts kept; no value gives an empty list.
    static std::vector<std::string> ToListString(std::string_view val);
    /// "x:y:z", optionally wrapped in "(" ")"; no value gives the zero vector; fewer than three
    /// parts throws.
    static engine::Vec3 ToVector3(std::string_view sVector);

    /// The pairs in the dictionary's own order as "k1=v1;k2=v2".
    template <typename Dictionary>
    static std::string DictionaryToString(const Dictionary& data);
    /// Parses "k1=v1;k2=v2" keeping the pairs in the text's order, skipping parts that are not
    /// exactly one "=" pair; a repeated key throws.
    static StringDictionary StringToDictionary(std::string_view data);

    /// The bundle version without surrounding blanks and without its points ("1.2.3" gives
    /// "123").
    static std::string TrimBundleVersionString(std::string_view str);
    /// Short number text with a magnitude suffix: 1550 gives "1.5k", 2500000000 gives "2.5B".
    static std::string ConvertToMetricPrefixNotation(double d);

    // Generic dictionary helpers.

    /// Adds the pairs of `collection` whose keys `source` lacks; a null collection adds nothing.
    template <typename Dictionary>
    static void AddDictionaryElementInDictionary(Dictionary& source, const Dictionary* collection);
    /// The value under `key`, or a default-constructed value when the key is absent.
    template <typename Dictionary>
    static typename Dictionary::mapped_type GetValue(const Dictionary& data,
                                                     const typename Dictionary::key_type& key);

    /// A uniformly chosen integer of [min, max) not listed in `numbersToExclude`; nothing when
    /// the exclusions leave no candidate.
    static std::optional<int> GetRandomValueExceptArray(int min, int max,
                                                        const std::vector<int>& numbersToExclude);

    // Screen and device queries.

    /// The smaller screen side over the larger one, read afresh on each call.
    static float ScreenRatio();
    /// Screen width over height, read once and then kept.
    static float AspectRatio();
    /// Screen height over width, read afresh on each call.
    static float DeviceAspectRatio();
    /// Narrower than 0.56 in portrait terms (taller than about 16:9).
    static bool IsUltraWide();
    /// The screen is exactly 1125 x 2436 pixels.
    static bool IsiPhoneX();
    /// Always true: every device gets the older-phone layout.
    static bool IsOlderIphone();
    /// Stores the two device flags; called once at start-up.
    static void Initialize();
    static bool IsIphoneX() { return isIphoneX; }
    static bool IsOldIphone() { return isOldIphone; }
    /// Forgets the kept aspect ratio, so the next AspectRatio reads the screen again.
    static void ClearCachedAspectRatio() { _aspectRatio = 0; }

    // Connectivity and device. Reachability is what the platform reports, without traffic; the
    // web probe really fetches the probe address of the services settings.

    /// The network is reachable (mobile data or local network).
    static bool IsInternetAvailable();
    /// The same test as IsInternetAvailable.
    static bool IsInternetReachable();
    /// A routine (run it on one of the caller's components) that performs one web probe, then
    /// calls `action` with true when the request finished without error.
    static engine::Routine checkInternetConnection(std::function<void(bool)> action);
    /// Result of the last web probe of InternetConnectivityChecker; false until one succeeds.
    static bool IsInternetConnected() { return isInternetConnected; }
    static void IsInternetConnected(bool connected) { isInternetConnected = connected; }
    /// Installed memory is above 2048 megabytes.
    static bool EligibleDevie();
    /// The network is reachable and installed memory is above 2048 megabytes.
    static bool CanShowAd();

    // Delays. A delay routine dies, without calling back, with the component that runs it.

    /// Runs the delay routine on `go` when it is active and enabled; otherwise does nothing.
    static void RunAfterDelay(engine::Component* go, float runAfterSeconds,
                              std::function<void()> callbackToRunAfterDelay);
    /// As RunAfterDelay, returning the started routine's handle (empty when `go` is inactive).
    static engine::RoutineHandle RunAfterDelayAndReturnRoutine(
        engine::Component* go, float runAfterSeconds,
        std::function<void()> callbackToRunAfterDelay);
    /// Waits `afterSeconds` of scaled game time, then calls `callback` if there is one.
    static engine::Routine RunAfterDelay(float afterSeconds, std::function<void()> callback);

private:
    static inline bool isIphoneX = false;
    static inline bool isOldIphone = false;
    static inline float _aspectRatio = 0;  // 0 until first computed
    static inline bool isInternetConnected = false;
};

template <typename Dictionary>
std::string Utility::DictionaryToString(const Dictionary& data) {
    std::string out;
    for (const auto& [key, value] : data) {
        if (!out.empty()) out += ';';
        out += key;
        out += '=';
        out += value;
    }
    return out;
}

template <typename Dictionary>
void Utility::AddDictionaryElementInDictionary(Dictionary& source, const Dictionary* collection) {
    if (!collection) return;
    for (const auto& pair : *collection) source.insert(pair);  // insert keeps existing values
}

template <typename Dictionary>
typename Dictionary::mapped_type Utility::GetValue(const Dictionary& data,
                                                   const typename Dictionary::key_type& key) {
    auto it = data.find(key);
    return it != data.end() ? it->second : typename Dictionary::mapped_type{};
}
