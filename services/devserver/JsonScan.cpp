/*
 * Measures and splits JSON text with forward scans, ahead of the JSON library. ArrayMemberElements
 * drives a JsonScanner over one object: MemberName decodes the names, the array under the wanted
 * key is cut into slices, and the values of other members are checked with JsonNestingDepth and
 * the library. The slices point into the caller's text, so that text has to outlive them. The
 * first step that fails ends the whole call with a reason.
 */
#include "services/devserver/JsonScan.h"

#include <nlohmann/json.hpp>

namespace services {

namespace {

bool JsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the structure of a JSON text: strings, brackets, and the runs between them. It never
// recurses, so no nesting can exhaust the stack.
class JsonScanner {
public:
    explicit JsonScanner(std::string_view text) : text_(text) {}

    size_t At() const { return at_; }
    bool Done() const { return at_ >= text_.size(); }
    // '\0' stands for the end, which lets Take and SkipValue compare without a bounds check of
    // their own.
    char Peek() const { return Done() ? '\0' : text_[at_]; }
    void SkipSpace() {
        while (!Done() && JsonSpace(text_[at_])) ++at_;
    }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++at_;
        return true;
    }

    // Past the string that starts here; false when there is none or it never ends.
    bool SkipString() {
        if (!Take('"')) return false;
        while (!Done()) {
            const char c = text_[at_++];
            if (c == '\\') {
                if (Done()) return false;
                ++at_;
            } else if (c == '"') {
                return true;
            }
        }
        return false;
    }

    // Past one value: a string, an array or object with matching brackets, or the run of a
    // number or literal (checked by whoever parses it). False when the brackets do not match
    // or the value is missing.
    bool SkipValue() {
        SkipSpace();
        const char first = Peek();
        if (first == '"') return SkipString();
        if (first == '[' || first == '{') {
            // Holds the closing brackets still owed, innermost last. For [{}] it goes from ] to ]}
            // and back to ], and the last bracket empties it, which ends the value. [} fails
            // because ] was owed.
            std::string closers;
            while (!Done()) {
                const char c = text_[at_];
                // Strings are passed whole, so a bracket inside one is not counted.
                if (c == '"') {
                    if (!SkipString()) return false;
                    continue;
                }
                ++at_;
                if (c == '[') closers.push_back(']');
                if (c == '{') closers.push_back('}');
                if (c == ']' || c == '}') {
                    if (closers.empty() || closers.back() != c) return false;
                    closers.pop_back();
                    if (closers.empty()) return true;
                }
            }
            return false;
        }
        const size_t start = at_;
        while (!Done() && !JsonSpace(text_[at_]) && text_[at_] != ',' && text_[at_] != ']' &&
               text_[at_] != '}' && text_[at_] != '[' && text_[at_] != '{' && text_[at_] != '"' &&
               text_[at_] != ':')
            ++at_;
        // An empty run means no value: in [1,,2] the scan for the second element starts on a comma
        // and does not move, which gives false.
        return at_ > start;
    }

    std::string_view Slice(size_t from, size_t to) const { return text_.substr(from, to - from); }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// A member name as the JSON library reads it (escapes decoded); nothing when it is not text.
std::optional<std::string> MemberName(std::string_view quoted) {
    // Without a backslash there is nothing to decode, so the bytes between the quotes are taken as
    // the name once they pass as UTF-8.
    if (quoted.find('\\') == std::string_view::npos) {
        if (!IsUtf8(quoted)) return std::nullopt;
        return std::string(quoted.substr(1, quoted.size() - 2));
    }
    const auto name = nlohmann::json::parse(quoted, nullptr, false);
    if (!name.is_string()) return std::nullopt;
    return name.get<std::string>();
}

}  // namespace

bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned int point = 0;
        unsigned int least = 0;
        // The lead byte's high bits tell how many bytes follow, its low bits start the code point,
        // and `least` is the smallest point that needs that length. A stray continuation byte such
        // as 0x80 fits no pattern and is refused.
        if ((c & 0xE0) == 0xC0) {
            extra = 1, point = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, point = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, point = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // The whole sequence has to fit before p[i] is read: with 2 bytes left, extra = 2 is
        // refused.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            point = (point << 6) | (p[i] & 0x3F);
        }
        // C0 80 decodes to 0, below the 0x80 that a two-byte form starts at, so it is refused as
        // overlong.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

int JsonNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // For [[1],{}] the depth runs 1, 2, 1, 2, 1, 0 and the result is 2.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Surplus closers are ignored rather than taken below zero; otherwise ]][[ would count
            // up from -2 and hide its two levels.
            --depth;
        }
    }
    return deepest;
}

std::optional<std::vector<std::string_view>> ArrayMemberElements(std::string_view text,
                                                                 std::string_view key,
                                                                 std::string* why) {
    const auto fail = [why](std::string reason) -> std::optional<std::vector<std::string_view>> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    JsonScanner scan(text);
    scan.SkipSpace();
    if (!scan.Take('{')) return fail("not a JSON object");
    // Doubles as the mark that `key` was met: no value means not yet, an empty vector means an
    // empty array.
    std::optional<std::vector<std::string_view>> elements;
    scan.SkipSpace();
    if (!scan.Take('}')) {
        for (;;) {
            scan.SkipSpace();
            const size_t nameStart = scan.At();
            if (!scan.SkipString()) return fail("a member name is missing or unterminated");
            const auto name = MemberName(scan.Slice(nameStart, scan.At()));
            if (!name) return fail("a member name is not text");
            scan.SkipSpace();
            if (!scan.Take(':')) return fail("':' missing after a member name");
            scan.SkipSpace();
            if (*name == key) {
                if (elements) return fail("\"" + std::string(key) + "\" appears twice");
                if (!scan.Take('[')) return fail("\"" + std::string(key) + "\" is not an array");
                elements.emplace();
                scan.SkipSpace();
                if (!scan.Take(']')) {
                    for (;;) {
                        scan.SkipSpace();
                        const size_t start = scan.At();
                        // The failing element is not stored yet, hence size() + 1; the message
                        // after push_back uses plain size().
                        if (!scan.SkipValue())
                            return fail("element " + std::to_string(elements->size() + 1) +
                                        " of \"" + std::string(key) +
                                        "\" is missing or its brackets do not match");
                        // The start was taken after SkipSpace and SkipValue stops where the value
                        // ends, so the slice has no white space around it.
                        elements->push_back(scan.Slice(start, scan.At()));
                        scan.SkipSpace();
                        if (scan.Take(',')) continue;
                        if (scan.Take(']')) break;
                        return fail("',' or ']' missing after element " +
                                    std::to_string(elements->size()));
                    }
                }
            } else {
                const size_t start = scan.At();
                const bool skipped = scan.SkipValue();
                const std::string_view value = scan.Slice(start, scan.At());
                // Depth is checked first, so accept() does not run on a value past the limit. A
                // bad value here fails the whole text, unlike a bad element, which is left to the
                // caller.
                if (!skipped || JsonNestingDepth(value) > kMaxJsonDepth ||
                    !nlohmann::json::accept(value))
                    return fail("the value of \"" + *name + "\" is not JSON");
            }
            scan.SkipSpace();
            if (scan.Take(',')) continue;
            if (scan.Take('}')) break;
            return fail("',' or '}' missing after a member");
        }
    }
    scan.SkipSpace();
    if (!scan.Done()) return fail("text after the object");
    if (!elements) return fail("no \"" + std::string(key) + "\" member");
    return elements;
}

}  // namespace services
