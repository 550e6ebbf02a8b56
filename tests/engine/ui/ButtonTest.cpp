// Buttons click from injected presses and releases, through the frame loop.
#include "engine/ui/Button.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using namespace engine;

// Clicks a button through injected pointer input and counts how often its listener runs. Build
// makes a canvas, a button and a label on it, and SetUp calls it before a test; a test that needs
// several fresh buttons calls it again. Press and Release run a frame themselves, so their effect
// can be read straight after, while the raw inject calls need Frames. Clicks are raised in the
// input step, before components get their Update.
class ButtonTest : public testing_support::UIFixture {
protected:
    void SetUp() override { Build(); }
    // A button at (100, 100)-(300, 200) with a label over its left half, in a fresh scene.
    void Build() {
        // The roots are copied into a local list first, because destroying one changes the scene's
        // own set while the loop runs.
        const std::vector<SceneObject*> roots = ActiveScene().Roots();
        for (SceneObject* o : roots) DestroyImmediate(o);
        clicks = 0;
        canvas = MakeCanvas();
        SceneObject* o = Widget(canvas, "Button", 100, 100, 200, 100)->Owner();
        button = o->AddComponent<Button>();
        label = Widget<Text>(o->GetComponent<RectTransform>(), "Label", 0, 0, 100, 100);
        // Registered in Build, so the counter runs ahead of listeners that tests add later.
        button->onClick.AddListener([this] { ++clicks; });
    }

    Canvas* canvas = nullptr;
    // Replaced by each Build, which destroys the objects that the old pointers named.
    Button* button = nullptr;
    Text* label = nullptr;
    int clicks = 0;
};

// The button spans x 100 to 300 and its label 100 to 200. So 250 hits the bare button, 150 hits
// the label, and (500, 500) misses both.
constexpr Vec2 kOn{250, 150}, kOnLabel{150, 150}, kOff{500, 500};

TEST_F(ButtonTest, PressAndReleaseOnItClicksOnce) {
    struct Case {
        const char* what;
        std::vector<Vec2>
            path;  // press at the first point, move through the rest, release at the last
        int clicks;
    } cases[] = {
        {"on it", {kOn, kOn}, 1},
        {"on its label", {kOnLabel, kOn}, 1},
        {"released elsewhere", {kOn, kOff}, 0},
        {"pressed elsewhere", {kOff, kOn}, 0},
        {"dragged off and back", {kOn, kOff, kOn}, 1},
    };
    for (const Case& c : cases) {
        clicks = 0;
        Press(c.path.front());
        // Visits just the points between first and last. A path of two points makes no move, a
        // path of three makes one.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) Move(c.path[i]);
        Release(c.path.back());
        // One more frame gives a late or doubled click the chance to show in the count.
        Frames(1);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(ButtonTest, ATapInsideOneFrameStillClicks) {
    In().InjectPointerDown(kOn);
    In().InjectPointerUp(kOn);
    Frames(1);
    EXPECT_EQ(clicks, 0) << "the release waits for the next frame";
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NoClickWhenItCannotBeOperated) {
    struct Case {
        const char* what;
        // Reads the button and canvas through the fixture when it is called, so it acts on the
        // objects of the latest Build.
        std::function<void()> setUp;
    } cases[] = {
        {"not interactable", [this] { button->interactable = false; }},
        {"in a group that is not interactable",
         [this] { canvas->Owner()->AddComponent<CanvasGroup>()->interactable = false; }},
        {"covered by a picture", [this] { Widget(canvas, "Cover", 0, 0, 1000, 1000); }},
        {"hidden", [this] { button->Owner()->SetActive(false); }},
        {"button component disabled", [this] { button->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        // The cases disable, cover or hide things for good, so each starts from a new scene.
        Build();
        c.setUp();
        Press(kOn);
        Release(kOn);
        EXPECT_EQ(clicks, 0) << c.what;
    }
}

TEST_F(ButtonTest, AuthoredEntriesRunBeforeCodeListeners) {
    SceneObject* door = Create("Door");
    EditorEventEntry entry;
    entry.target = door;
    entry.method = "SetActive";
    entry.argument = false;
    button->onClick.Entries().push_back(entry);
    bool doorWasClosedFirst = false;
    // Reads the door while the click is still being handled. It would still be active here if code
    // listeners ran before the authored entry.
    button->onClick.AddListener([&] { doorWasClosedFirst = !door->ActiveSelf(); });
    Press(kOn);
    Release(kOn);
    EXPECT_FALSE(door->ActiveSelf());
    EXPECT_TRUE(doorWasClosedFirst);
}

// Records what the frame's Update sees.
class PointerProbe : public Component {
public:
    int* clicks = nullptr;
    // Starts at -1 so that a probe that was never updated differs from one that saw 0 clicks.
    int clicksSeenInUpdate = -1;
    bool overUiInUpdate = false;
    void Update() override {
        clicksSeenInUpdate = *clicks;
        overUiInUpdate = EventSystem::IsPointerOverGameObject();
    }
};

TEST_F(ButtonTest, ClicksHappenInTheInputStepBeforeUpdates) {
    auto* probe = Create("Probe")->AddComponent<PointerProbe>();
    // Has to be set before the first frame, since Update reads through the pointer without a test.
    probe->clicks = &clicks;
    Press(kOn);
    EXPECT_TRUE(probe->overUiInUpdate)
        << "the game's over-the-interface test sees the button on the press";
    Release(kOn);
    EXPECT_EQ(probe->clicksSeenInUpdate, 1) << "the release frame's Update already sees the click";
}

TEST_F(ButtonTest, AListenerMayDestroyTheButton) {
    // Destruction is deferred, so the button outlives its own click handling. After the next frame
    // a raycast at the same point finds no target.
    button->onClick.AddListener([this] { Destroy(button->Owner()); });
    Press(kOn);
    Release(kOn);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(EventSystem::RaycastAll(kOn).empty());
}

}  // namespace
