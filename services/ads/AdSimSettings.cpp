#include "services/ads/AdSimSettings.h"

#include <charconv>
#include <sstream>

namespace services {

namespace {
bool ParseNumber(std::string_view text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size();
}
}  // namespace

engine::Result<AdSimSettings> AdSimSettings::Parse(std::string_view text) {
    AdSimSettings s;
    while (!text.empty()) {
        const auto comma = text.find(',');
        std::string_view pair = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        if (eq == std::string_view::npos)
            return engine::Result<AdSimSettings>::Fail("--ads: '" + std::string(pair) +
                                                       "' is not key=value");
        const std::string_view key = pair.substr(0, eq);
        double v = 0;
        if (!ParseNumber(pair.substr(eq + 1), v))
            return engine::Result<AdSimSettings>::Fail("--ads: '" + std::string(pair) +
                                                       "' needs a number");
        const bool unit = v >= 0 && v <= 1;
        if (key == "fill" && unit) s.fill = v;
        else if (key == "fail" && unit) s.fail = v;
        else if (key == "delay" && v >= 0) s.delay = v;
        else if (key == "countdown" && v >= 0) s.countdown = v;
        else if (key == "seed" && v >= 0) s.seed = static_cast<uint32_t>(v);
        else if (key == "consent") s.consent = v != 0;
        else if (key == "threaded") s.threaded = v != 0;
        else if (key == "autoclose") s.autoclose = v != 0;
        else
            return engine::Result<AdSimSettings>::Fail(
                "--ads: '" + std::string(pair) +
                "' is unknown or out of range (fill, fail: 0..1; delay, countdown, seed: >= 0; "
                "consent, threaded, autoclose: 0 or 1)");
    }
    return engine::Result<AdSimSettings>::Ok(s);
}

std::string AdSimSettings::ToString() const {
    std::ostringstream o;
    o << "fill=" << fill << ",delay=" << delay << ",fail=" << fail << ",countdown=" << countdown
      << ",seed=" << seed << ",consent=" << consent << ",threaded=" << threaded
      << ",autoclose=" << autoclose;
    return o.str();
}

}  // namespace services
