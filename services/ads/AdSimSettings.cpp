/*
 * Turns the text of the --ads flag into settings and back. Parse starts from the defaults, cuts
 * one pair at a time off the front and checks its value with the helper for its type. The first
 * bad pair ends the parse with an error, so the caller gets no half-filled settings.
 */
#include "services/ads/AdSimSettings.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace services {

namespace {
// Plain decimal numbers only: no hex, no blanks, no "inf" or "nan" past the range checks below.
bool ParseNumber(std::string_view text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character it cannot use, so the end check refuses "1.5x". The
    // finite check refuses "nan", which would slip through the callers' range tests because
    // comparing it gives false.
    return ec == std::errc{} && ptr == text.data() + text.size() && std::isfinite(out);
}

bool ParseWhole(std::string_view text, uint32_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // An unsigned target takes no minus sign, and 4294967296 is reported as out of range, so both
    // fail here.
    return ec == std::errc{} && ptr == text.data() + text.size();
}

bool ParseSwitch(std::string_view text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}
}  // namespace

engine::Result<AdSimSettings> AdSimSettings::Parse(std::string_view text) {
    // Later pairs overwrite earlier ones: "fill=1,fill=0.5" ends with 0.5.
    AdSimSettings s;
    while (!text.empty()) {
        const auto comma = text.find(',');
        std::string_view pair = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // Skips empty pairs, so "fill=1,,seed=2," is read as two pairs.
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        if (eq == std::string_view::npos)
            return engine::Result<AdSimSettings>::Fail("--ads: '" + std::string(pair) +
                                                       "' is not key=value");
        // Splits at the first "=", so "fill=0=1" yields the value "0=1", which ParseNumber
        // refuses.
        const std::string_view key = pair.substr(0, eq), value = pair.substr(eq + 1);
        auto bad = [&](const std::string& wants) {
            return engine::Result<AdSimSettings>::Fail(
                "--ads: '" + std::string(pair) + "': " + std::string(key) + " takes " + wants);
        };
        double v = 0;
        if (key == "fill" || key == "fail") {
            if (!ParseNumber(value, v) || v < 0 || v > 1) return bad("a chance from 0 to 1");
            (key == "fill" ? s.fill : s.fail) = v;
        } else if (key == "delay" || key == "countdown") {
            if (!ParseNumber(value, v) || v < 0 || v > kMaxSeconds)
                return bad("a number of seconds from 0 to " +
                           std::to_string(static_cast<int>(kMaxSeconds)));
            (key == "delay" ? s.delay : s.countdown) = v;
        } else if (key == "seed") {
            if (!ParseWhole(value, s.seed)) return bad("a whole number from 0 to 4294967295");
        } else if (key == "consent" || key == "threaded" || key == "autoclose") {
            bool& flag = key == "consent"    ? s.consent
                         : key == "threaded" ? s.threaded
                                             : s.autoclose;
            if (!ParseSwitch(value, flag)) return bad("0 or 1");
        } else {
            return engine::Result<AdSimSettings>::Fail(
                "--ads: '" + std::string(pair) +
                "': unknown key (fill, fail, delay, countdown, seed, consent, threaded, "
                "autoclose)");
        }
    }
    return engine::Result<AdSimSettings>::Ok(s);
}

std::string AdSimSettings::ToString() const {
    std::ostringstream o;
    // Switches print as 0 or 1, the form ParseSwitch takes.
    o << "fill=" << fill << ",delay=" << delay << ",fail=" << fail << ",countdown=" << countdown
      << ",seed=" << seed << ",consent=" << consent << ",threaded=" << threaded
      << ",autoclose=" << autoclose;
    return o.str();
}

}  // namespace services
