/*
 * Splits a label's string into stretches of one colour each. Runs chooses between the plain string
 * and ParseMarkup, and PlainText joins what Runs returns, so both see the same tags. ParseMarkup
 * walks the text once with a stack of colours whose bottom entry is the base colour; a tag it
 * can't read stays in the output as ordinary characters.
 */
#include "engine/ui/Text.h"

#include <cctype>

#include "engine/ui/HtmlColor.h"

namespace engine {

REGISTER_COMPONENT(Text);

void Text::Reflect(Reflector<Text>& r) {
    ReflectGraphic(r);
    r.Field("text", &Text::text);
    r.Field("fontSize", &Text::fontSize, FieldCheck::Between(1, 1000));
    r.Field("alignment", &Text::alignment);
    r.Field("richText", &Text::richText);
}

namespace {

// Only `s` is lowered, so `prefix` must already be lower case to match.
bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// An opening tag "<color=VALUE>" at the start of `s`: its length and colour.
bool ReadOpenTag(std::string_view s, size_t& length, Color& color) {
    constexpr std::string_view kOpen = "<color=";
    if (!StartsWithIgnoreCase(s, kOpen)) return false;
    const size_t close = s.find('>', kOpen.size());
    if (close == std::string_view::npos) return false;
    std::string_view value = s.substr(kOpen.size(), close - kOpen.size());
    // Strips one matching pair of quotes. The size check keeps a lone quote from counting as both
    // ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    const auto parsed = ParseHtmlColor(value);
    if (!parsed) return false;
    // Counts the '>' too: in "<color=red>" it sits at index 10, so the length is 11.
    length = close + 1;
    color = *parsed;
    return true;
}

}  // namespace

std::vector<TextRun> Text::ParseMarkup(std::string_view s, Color base) {
    constexpr std::string_view kClose = "</color>";
    std::vector<TextRun> runs;
    std::vector<Color> stack{base};
    std::string current;
    // Must run before the stack changes, because the pending characters take the colour on top.
    // Neighbours of equal colour merge: two adjacent red tags around "a" and "b" give one run
    // "ab".
    auto flush = [&] {
        if (current.empty()) return;
        if (!runs.empty() && runs.back().color == stack.back())
            runs.back().text += current;
        else
            runs.push_back({current, stack.back()});
        current.clear();
    };
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            size_t length = 0;
            Color c;
            if (ReadOpenTag(s.substr(i), length, c)) {
                flush();
                stack.push_back(c);
                i += length;
                continue;
            }
            // The base colour is not popped, so a closing tag with nothing open is shown as
            // written.
            if (stack.size() > 1 && StartsWithIgnoreCase(s.substr(i), kClose)) {
                flush();
                stack.pop_back();
                i += kClose.size();
                continue;
            }
        }
        // Copies one byte only, so a '<' that starts no tag doesn't hide a real tag right after
        // it.
        current += s[i++];
    }
    flush();
    return runs;
}

std::vector<TextRun> Text::Runs() const {
    Color base = color;
    base.a = 1;
    if (!richText) {
        if (text.empty()) return {};
        return {{text, base}};
    }
    return ParseMarkup(text, base);
}

std::string Text::PlainText() const {
    std::string out;
    for (const TextRun& r : Runs()) out += r.text;
    return out;
}

}  // namespace engine
