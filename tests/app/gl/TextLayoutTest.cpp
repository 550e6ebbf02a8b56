// Wrapping a label's coloured runs: words wrap at spaces, newlines always break, colours stay
// with their letters across the wrap, and long words overflow rather than vanish.
#include "app/gl/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using desktop::ColoredText;
using desktop::LayoutText;
using desktop::TextLine;
using engine::Color;

// Ten pixels a character keeps the expected widths readable.
float Measure(std::string_view s) {
    return 10.f * static_cast<float>(s.size());
}

std::vector<std::string> Texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& l : lines) {
        std::string s;
        for (const auto& p : l.pieces) s += p.text;
        out.push_back(s);
    }
    return out;
}

const Color kWhite = Color::White(), kRed{1, 0, 0, 1};

TEST(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 1000, {"one two three"}},
        {"one two three", 70, {"one two", "three"}},
        {"one two three",
         30,
         {"one", "two", "three"}},  // "three" is wider than the line: its own line
        {"one\ntwo", 1000, {"one", "two"}},
        {"one\n\ntwo", 1000, {"one", "", "two"}},
        {"  indented", 1000, {"  indented"}},  // spaces the author wrote at the start stay
        {"ab   cd", 40, {"ab", "cd"}},         // spaces at a wrap vanish on both sides
        {"", 100, {""}},
        {"no wrap at all", 0, {"no wrap at all"}},
    };
    for (const Case& c : cases) {
        std::vector<TextLine> lines = LayoutText({{c.text, kWhite}}, c.width, Measure);
        EXPECT_EQ(Texts(lines), c.lines) << '"' << c.text << "\" at " << c.width;
        for (const TextLine& l : lines) {
            float w = 0;
            for (const auto& p : l.pieces) w += Measure(p.text);
            EXPECT_FLOAT_EQ(l.width, w) << c.text;
        }
    }
}

TEST(TextLayoutTest, ColoursStayWithTheirLettersAcrossTheWrap) {
    // "LEVEL 3 GO": the digit red, wrapped before "GO".
    std::vector<ColoredText> runs{{"LEVEL ", kWhite}, {"3", kRed}, {" GO", kWhite}};
    std::vector<TextLine> lines = LayoutText(runs, 75, Measure);
    ASSERT_EQ(Texts(lines), (std::vector<std::string>{"LEVEL 3", "GO"}));
    ASSERT_EQ(lines[0].pieces.size(), 2u);
    EXPECT_EQ(lines[0].pieces[0].text, "LEVEL ");
    EXPECT_EQ(lines[0].pieces[1].text, "3");
    EXPECT_EQ(lines[0].pieces[1].color, kRed);
    EXPECT_FLOAT_EQ(lines[0].pieces[1].x, 60);
    EXPECT_EQ(lines[1].pieces[0].color, kWhite);
    EXPECT_FLOAT_EQ(lines[1].pieces[0].x, 0);

    // A word that changes colour in the middle wraps as one word.
    std::vector<TextLine> glued = LayoutText({{"aa bb", kWhite}, {"cc", kRed}}, 50, Measure);
    EXPECT_EQ(Texts(glued), (std::vector<std::string>{"aa", "bbcc"}));
}

}  // namespace
