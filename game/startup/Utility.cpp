/*
 * Turns configuration text into numbers, lists, vectors and dictionaries, shortens large numbers,
 * draws random integers, and answers screen, memory and network questions. The text parsers share
 * a few file-local helpers that work on views into the caller's text, and malformed input surfaces
 * as FormatError. Delays and the web probe are routines that have to be run on a component. The
 * kept aspect ratio and the device flags are static state, so a value computed once is seen by all
 * later callers.
 */
#include "game/startup/Utility.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <random>
#include <system_error>
#include <type_traits>

#include "engine/platform/Screen.h"
#include "engine/scene/Component.h"
#include "game/startup/RamInfo.h"
#include "services/hub/ServiceHub.h"

namespace {

constexpr std::string_view kBlanks = " \t\n\r\f\v";

// The result is a view into `s`, so it is valid just as long as the text behind it. Text made only
// of blanks gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Compares the raw text: a single blank is not "no value", so it goes on to ParseNumber and throws
// there.
bool IsNoValue(std::string_view s) {
    return s.empty() || s == "-";
}

// Gives one part more than there are separators: "a;;b" gives "a", "" and "b", and an empty text
// gives one empty part. Callers that want an empty list for empty text must test for it first. The
// parts are views into `s`.
std::vector<std::string_view> Split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto end = s.find(separator, start);
        // For the last part `end` is npos, and substr cuts the oversized count down to the rest of
        // the text.
        parts.push_back(s.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Strict number parse of the whole text: blanks around it and one leading sign are allowed.
template <typename T>
T ParseNumber(std::string_view text, std::string_view what) {
    std::string_view s = Trim(text);
    // from_chars takes "-" but not "+"; "+-1" must stay malformed.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
    T value{};
    std::from_chars_result r{};
    if constexpr (std::is_floating_point_v<T>) {
        r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    } else {
        r = std::from_chars(s.data(), s.data() + s.size(), value);
    }
    // Checked before the general test below so that well-formed but too large numbers get their
    // own message.
    if (r.ec == std::errc::result_out_of_range) {
        throw Utility::FormatError("\"" + std::string(text) + "\" is out of range for " +
                                   std::string(what));
    }
    // from_chars stops at the first character it can't use, so "12abc" would pass as 12 without
    // the test that the whole text was consumed.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || s.empty()) {
        throw Utility::FormatError("\"" + std::string(text) + "\" is not " + std::string(what));
    }
    return value;
}

// Cuts the text at the first point and parses what precedes it, so "-3.9" gives -3: truncation
// towards zero, not rounding. What follows the point is not looked at.
template <typename T>
T ParseWholePart(std::string_view val, std::string_view what) {
    if (IsNoValue(val)) return 0;
    return ParseNumber<T>(val.substr(0, val.find('.')), what);
}

// 0 is no suffix, then k M B T, then "aa" to "az" and "ba" to "bz": 57 in all.
constexpr int kSuffixCount = 57;

// Expects an index from 0 to kSuffixCount - 1. Past the named ones the index counts in 26s: 5
// gives "aa", 30 gives "az", 31 gives "ba" and 56 gives "bz".
std::string MetricSuffix(int index) {
    static constexpr std::string_view kNamed[] = {"", "k", "M", "B", "T"};
    if (index < 5) return std::string(kNamed[index]);
    const int letters = index - 5;
    return {static_cast<char>('a' + letters / 26), static_cast<char>('a' + letters % 26)};
}

}  // namespace

bool Utility::ToBool(std::string_view val) {
    const std::string_view s = Trim(val);
    // Folds just the input's letters, so `word` must be given in lower case. The cast matters
    // because tolower is undefined for negative char values.
    auto equalsIgnoringCase = [s](std::string_view word) {
        return std::equal(s.begin(), s.end(), word.begin(), word.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    throw FormatError("\"" + std::string(val) + "\" is not true or false");
}

int Utility::ToInt(std::string_view val) {
    return ParseWholePart<int32_t>(val, "a 32-bit integer");
}

int64_t Utility::ToLong(std::string_view val) {
    return ParseWholePart<int64_t>(val, "a 64-bit integer");
}

float Utility::ToFloat(std::string_view val) {
    return IsNoValue(val) ? 0 : ParseNumber<float>(val, "a float");
}

double Utility::ToDouble(std::string_view val) {
    return IsNoValue(val) ? 0 : ParseNumber<double>(val, "a double");
}

std::vector<std::string> Utility::ToListString(std::string_view val) {
    std::vector<std::string> list;
    // Without this return, Split would turn an empty text into a list holding one empty string.
    if (IsNoValue(val)) return list;
    for (std::string_view part : Split(val, ';')) list.emplace_back(part);
    return list;
}

engine::Vec3 Utility::ToVector3(std::string_view sVector) {
    if (IsNoValue(sVector)) return engine::Vec3::Zero();
    std::string_view s = sVector;
    // Brackets are removed just as a pair; a single one stays in its component and makes the
    // number parse throw.
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    const auto parts = Split(s, ':');
    if (parts.size() < 3) {
        throw FormatError("\"" + std::string(sVector) + "\" is not a vector x:y:z");
    }
    // Parts after the third are ignored. An empty or "-" component counts as 0, so "1::3" gives
    // (1, 0, 3).
    return {ToFloat(parts[0]), ToFloat(parts[1]), ToFloat(parts[2])};
}

Utility::StringDictionary Utility::StringToDictionary(std::string_view data) {
    StringDictionary dictionary;
    for (std::string_view part : Split(data, ';')) {
        const auto pieces = Split(part, '=');
        // Also drops the single empty part that an empty text or a trailing ";" produces, so
        // neither is an error. "a=b=c" has three pieces and is skipped too.
        if (pieces.size() != 2) continue;
        if (!dictionary.emplace(pieces[0], pieces[1]).second) {
            throw FormatError("key \"" + std::string(pieces[0]) + "\" appears twice in \"" +
                              std::string(data) + "\"");
        }
    }
    return dictionary;
}

std::string Utility::TrimBundleVersionString(std::string_view str) {
    std::string out(Trim(str));
    std::erase(out, '.');
    return out;
}

// Values below 900, negative ones included, keep their size and get no suffix.
std::string Utility::ConvertToMetricPrefixNotation(double d) {
    int index = 0;
    // Stops at the last suffix: past "bz" the number just grows instead of running off the table.
    while (index < kSuffixCount - 1 && d >= 900) {
        ++index;
        // 999999 becomes 999.9 on the first pass, still at least 900, then 0.9 on the second,
        // giving "0.9M". Cutting down rather than rounding keeps the text from overstating the
        // amount.
        d = std::floor(d / 100) / 10;  // divide by a thousand, keep one decimal, cut down
    }
    char buffer[400];  // wide enough for any double in fixed notation
    // Whole values print without a decimal: 2000 gives "2k", not "2.0k".
    const int decimals = d != std::floor(d) ? 1 : 0;
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed, decimals);
    return std::string(buffer, r.ptr) + MetricSuffix(index);
}

std::optional<int> Utility::GetRandomValueExceptArray(int min, int max,
                                                      const std::vector<int>& numbersToExclude) {
    std::vector<int> excluded;
    for (int n : numbersToExclude)
        if (n >= min && n < max) excluded.push_back(n);
    std::sort(excluded.begin(), excluded.end());
    // Duplicates must go, since each entry lowers the candidate count by one and is stepped over
    // once below. The stepping also needs ascending order.
    excluded.erase(std::unique(excluded.begin(), excluded.end()), excluded.end());

    // Computed in 64 bits because max - min can exceed the int range. An empty or reversed range
    // ends up at zero or below and returns nothing.
    const int64_t candidates =
        static_cast<int64_t>(max) - min - static_cast<int64_t>(excluded.size());
    if (candidates <= 0) return std::nullopt;

    std::mt19937_64 random(std::random_device{}());
    // Picks the n-th candidate without listing the range: step over every exclusion at or
    // below the running value.
    int64_t value = min + std::uniform_int_distribution<int64_t>(0, candidates - 1)(random);
    // For [0, 5) without 1 and 3 there are three candidates. A draw of 1 steps over 1 to give 2; a
    // draw of 2 steps over 1 and then 3 to give 4.
    for (int e : excluded) {
        if (e > value) break;
        ++value;
    }
    return static_cast<int>(value);
}

float Utility::ScreenRatio() {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    return static_cast<float>(std::min(w, h)) / static_cast<float>(std::max(w, h));
}

float Utility::AspectRatio() {
    // Zero marks "not computed yet". After a rotation or resize the old ratio stays until
    // ClearCachedAspectRatio is called.
    if (_aspectRatio == 0) {
        _aspectRatio = static_cast<float>(engine::Screen::Width()) /
                       static_cast<float>(engine::Screen::Height());
    }
    return _aspectRatio;
}

float Utility::DeviceAspectRatio() {
    return static_cast<float>(engine::Screen::Height()) /
           static_cast<float>(engine::Screen::Width());
}

bool Utility::IsUltraWide() {
    float ratio = AspectRatio();
    // Folds landscape into portrait terms, so orientation doesn't matter: 1920 x 1080 gives 0.5625
    // and fails the test, 2400 x 1080 gives 0.45 and passes.
    if (ratio > 1) ratio = 1 / ratio;
    return ratio < 0.56f;
}

// Matches portrait only; the same screen held sideways gives false.
bool Utility::IsiPhoneX() {
    return engine::Screen::Width() == 1125 && engine::Screen::Height() == 2436;
}

bool Utility::IsOlderIphone() {
    return true;
}

void Utility::Initialize() {
    isOldIphone = true;
    // Judged from the screen size at this moment; later size changes don't update the flag.
    isIphoneX = IsiPhoneX();
}

void Utility::RunAfterDelay(engine::Component* go, float runAfterSeconds,
                            std::function<void()> callbackToRunAfterDelay) {
    (void)RunAfterDelayAndReturnRoutine(go, runAfterSeconds, std::move(callbackToRunAfterDelay));
}

engine::RoutineHandle Utility::RunAfterDelayAndReturnRoutine(
    engine::Component* go, float runAfterSeconds, std::function<void()> callbackToRunAfterDelay) {
    // In this case the callback is dropped without being called.
    if (!go || !go->IsActiveAndEnabled()) return {};
    return go->StartRoutine(RunAfterDelay(runAfterSeconds, std::move(callbackToRunAfterDelay)));
}

// Both parameters are taken by value so that they live in the routine's own frame across the wait.
engine::Routine Utility::RunAfterDelay(float afterSeconds, std::function<void()> callback) {
    co_await engine::WaitSeconds{afterSeconds};
    if (callback) callback();
}

bool Utility::IsInternetAvailable() {
    return services::ServiceHub::NetworkReachable();
}

bool Utility::IsInternetReachable() {
    return IsInternetAvailable();
}

engine::Routine Utility::checkInternetConnection(std::function<void(bool)> action) {
    // Shared with the reply, which may arrive after this routine has died with its component.
    auto result = std::make_shared<std::optional<bool>>();
    services::ServiceHub::WebProbe([result](bool ok) { *result = ok; });
    // A named awaitable: GCC 12 destroys a temporary with captures in a co_await twice.
    engine::WaitUntil answered{[result] { return result->has_value(); }};
    co_await answered;
    // The wait ends once the reply is stored, so the optional holds a value here.
    if (action) action(**result);
}

bool Utility::EligibleDevie() {
    return RamInfo::RamInMB() > 2048;
}

bool Utility::CanShowAd() {
    // The memory check runs only when the network is reachable.
    return IsInternetAvailable() && EligibleDevie();
}
