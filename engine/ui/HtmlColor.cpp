/*
 * Turns markup colour text into channels from 0 to 1: a leading # selects the hex path, and
 * anything else is looked up as a whole name in a fixed table. Text that fits neither form yields
 * nullopt, so a caller can tell a bad colour from black.
 */
#include "engine/ui/HtmlColor.h"

#include <cctype>
#include <string>

namespace engine {
namespace {

// Gives -1 for anything but a hex digit; callers must rule that out before using the result in
// arithmetic.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    const char* name;
    unsigned rgb;
};
// The colour words of the text markup, with their web values.
constexpr Named kNames[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter for bytes above 127: where char is signed they would reach tolower as
    // negative values, which is undefined.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        for (const Named& n : kNames) {
            if (!EqualsIgnoreCase(text, n.name)) continue;
            // Orange, 0xffa500, splits into 255, 165 and 0, giving about 1, 0.647 and 0; a named
            // colour is opaque.
            return Color{((n.rgb >> 16) & 0xff) / 255.f, ((n.rgb >> 8) & 0xff) / 255.f,
                         (n.rgb & 0xff) / 255.f, 1};
        }
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    // Every character is checked first, so the conversions below only see digits from 0 to 15.
    for (char c : hex)
        if (HexDigit(c) < 0) return std::nullopt;
    // Alpha keeps this 1 when the text has only three channels.
    float channels[4] = {1, 1, 1, 1};
    if (hex.size() == 3 || hex.size() == 4) {
        // One digit per channel stands for that digit twice (#f80 is #ff8800).
        for (size_t i = 0; i < hex.size(); ++i) channels[i] = HexDigit(hex[i]) * 17 / 255.f;
    } else if (hex.size() == 6 || hex.size() == 8) {
        // Two digits make one byte, the high one first: "80" is 8 * 16 + 0 = 128, or about 0.502.
        for (size_t i = 0; i < hex.size() / 2; ++i)
            channels[i] = (HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1])) / 255.f;
    } else {
        // Other lengths end here, including a lone #, which passes the digit check with nothing to
        // test.
        return std::nullopt;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace engine
