// The colour markup of text labels, as the game's texts write it.
#include "engine/ui/Text.h"

#include <ostream>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace engine {
// Readable failures.
void PrintTo(const TextRun& r, std::ostream* os) {
    *os << '"' << r.text << "\" (" << r.color.r << ", " << r.color.g << ", " << r.color.b << ", "
        << r.color.a << ")";
}
}  // namespace engine

namespace {

using namespace engine;

// Checks how colour markup splits a text into coloured runs, first through the parser alone with a
// table of inputs, then through a label that supplies its own colour and can switch markup off.
// The constants are the expected colours, and this one stands for text outside any tag.
constexpr Color kBase{0.2f, 0.4f, 0.6f, 1};
constexpr Color kGreen{0, 128 / 255.f, 0, 1};  // the web colour named green
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

TEST(TextMarkup, ReadsColourTagsIntoRuns) {
    // An empty text gives no runs at all, and neighbouring runs of equal colour are merged, as in
    // "xy". Closing a nested tag returns to the colour around it: in the nested row "c" is red
    // again and "d" has the base colour.
    struct Case {
        const char* text;
        std::vector<TextRun> want;
    } cases[] = {
        {"plain", {{"plain", kBase}}},
        {"", {}},
        {"<color=green>YES</color>", {{"YES", kGreen}}},
        {"<color=red>NO</color>", {{"NO", kRed}}},
        {"Ad in <color=green>2.5s</color>", {{"Ad in ", kBase}, {"2.5s", kGreen}}},
        {"Ad in <color=blue> AR</color>", {{"Ad in ", kBase}, {" AR", kBlue}}},
        {"<color=#ff0000>R</color>G", {{"R", kRed}, {"G", kBase}}},
        {"<color=#00ff0080>half</color>", {{"half", {0, 1, 0, 128 / 255.f}}}},
        {"<color=#f00>short</color>", {{"short", kRed}}},
        {"<COLOR=Red>loud</COLOR>", {{"loud", kRed}}},
        {"<color=\"red\">quoted</color>", {{"quoted", kRed}}},
        {"<color=red>a<color=blue>b</color>c</color>d",
         {{"a", kRed}, {"b", kBlue}, {"c", kRed}, {"d", kBase}}},
        {"<color=red>never closed", {{"never closed", kRed}}},
        {"<color=red>x</color><color=red>y</color>", {{"xy", kRed}}},
        // What is not colour markup is shown as written.
        {"a</color>b", {{"a</color>b", kBase}}},
        {"<color=nope>x</color>", {{"<color=nope>x</color>", kBase}}},
        {"<color=#12345>x", {{"<color=#12345>x", kBase}}},
        {"<b>bold</b> 1 < 2", {{"<b>bold</b> 1 < 2", kBase}}},
        {"<color=red", {{"<color=red", kBase}}},
    };
    // The source text is printed on failure to tell which row broke.
    for (const Case& c : cases) EXPECT_EQ(Text::ParseMarkup(c.text, kBase), c.want) << c.text;
}

class TextTest : public testing_support::EngineFixture {};

TEST_F(TextTest, RunsUseTheLabelColourAndHonourRichTextOff) {
    auto* label = Create("Label")->AddComponent<Text>();
    // Same colour as the base but half opaque, while the expected run keeps an alpha of 1.
    label->color = {0.2f, 0.4f, 0.6f, 0.5f};
    label->text = "Ad in <color=green>2.5s</color>";
    EXPECT_EQ(label->Runs(), (std::vector<TextRun>{{"Ad in ", kBase}, {"2.5s", kGreen}}))
        << "the label's own opacity is applied when drawing, not in the runs";
    EXPECT_EQ(label->PlainText(), "Ad in 2.5s");
    // With markup off the tags count as ordinary characters, so the plain text is the source text.
    label->richText = false;
    EXPECT_EQ(label->PlainText(), "Ad in <color=green>2.5s</color>");
}

}  // namespace
