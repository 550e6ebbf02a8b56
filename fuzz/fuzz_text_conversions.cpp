// Feeds arbitrary text to the text conversions: each either gives a value or throws its
// documented FormatError; a dictionary survives a round trip through its text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "game/startup/Utility.h"

namespace {
template <class F>
void Try(F&& f) {
    try {
        f();
    } catch (const Utility::FormatError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Try([&] { (void)Utility::ToBool(text); });
    Try([&] { (void)Utility::ToInt(text); });
    Try([&] { (void)Utility::ToLong(text); });
    Try([&] { (void)Utility::ToFloat(text); });
    Try([&] { (void)Utility::ToDouble(text); });
    Try([&] { (void)Utility::ToVector3(text); });
    Try([&] { (void)Utility::ToListString(text); });
    (void)Utility::TrimBundleVersionString(text);
    Try([&] {
        const auto dict = Utility::StringToDictionary(text);
        const auto again = Utility::StringToDictionary(Utility::DictionaryToString(dict));
        if (again.size() != dict.size()) std::abort();
    });
    if (size >= sizeof(double)) {
        double d = 0;
        std::memcpy(&d, data, sizeof d);
        if (std::isfinite(d)) (void)Utility::ConvertToMetricPrefixNotation(d);
    }
    return 0;
}
