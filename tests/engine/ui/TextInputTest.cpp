// Text inputs take typed text while selected and report the end of an edit once.
#include "engine/ui/TextInput.h"

#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using namespace engine;

// Sends typed text and presses through the engine's input to a 400 by 80 field and checks its
// text, its focus and its end-of-edit reports. SetUp builds the field with a label and a listener
// that collects each finished text; Type injects text and runs the frame that consumes it.
class TextInputTest : public testing_support::UIFixture {
protected:
    void SetUp() override {
        Canvas* canvas = MakeCanvas();
        SceneObject* o = Widget(canvas, "Input", 0, 0, 400, 80)->Owner();
        input = o->AddComponent<TextInput>();
        input->textComponent =
            Widget<Text>(o->GetComponent<RectTransform>(), "Shown", 0, 0, 400, 80);
        // The label covers the whole field, so it must not take the presses meant for the input.
        input->textComponent->raycastTarget = false;
        input->onEndEdit.AddListener([this](std::string s) { ended.push_back(s); });
    }
    void Type(const std::string& s) {
        In().InjectText(s);
        Frames(1);
    }
    TextInput* input = nullptr;
    std::vector<std::string> ended;
};

constexpr Vec2 kOnField{100, 40}, kOffField{800, 800};

TEST_F(TextInputTest, TypingEditsAndReturnEndsTheEdit) {
    Type("ignored");
    EXPECT_EQ(input->text, "") << "not selected yet";
    Press(kOnField);
    Release(kOnField);
    EXPECT_TRUE(input->IsFocused());
    // The backspace removes the "a" before the 3 arrives.
    Type("12a\b3");
    EXPECT_EQ(input->text, "123");
    EXPECT_EQ(input->textComponent->text, "123");
    Type("4\n5");
    EXPECT_EQ(input->text, "1234") << "what follows the return key is not taken";
    EXPECT_FALSE(input->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"1234"}));
}

TEST_F(TextInputTest, APressElsewhereEndsTheEditOnce) {
    Press(kOnField);
    Type("70");
    Press(kOffField);
    Release(kOffField);
    // With the edit already over, this second press must add no report.
    Press(kOffField);
    EXPECT_EQ(ended, (std::vector<std::string>{"70"}));
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);
}

TEST_F(TextInputTest, LimitAndBackspaceCountCharactersNotBytes) {
    input->characterLimit = 3;
    Press(kOnField);
    // The text kept below is three characters but four bytes, so a limit counted in bytes would
    // lose the "l".
    Type("h\xC3\xA9llo");  // "héllo"
    EXPECT_EQ(input->text, "h\xC3\xA9l");
    // The second backspace removes both bytes of the accented letter.
    Type("\b\b");
    EXPECT_EQ(input->text, "h");
    input->SetText("abcdef");
    EXPECT_EQ(input->text, "abc");
}

}  // namespace
