// The bot's screen lookups keep their answer between frames and give, after every kind of change
// to the scene, what a search of the whole scene gives.
#include "app/common/bot/ScreenVerb.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/AllocationCounter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class ScreenVerbTest : public testing_support::EngineFixture {
protected:
    // What the lookups are meant to say: a search of every component of the active scene.
    static bool SearchShown(std::string_view name) {
        for (RectTransform* r :
             Engine::Current().Scenes().Active().FindObjectsOfType<RectTransform>())
            if (r->Owner()->Name() == name && r->Owner()->ActiveInHierarchy()) return true;
        return false;
    }
    static Button* SearchButton(std::string_view name) {
        for (Button* b : Engine::Current().Scenes().Active().FindObjectsOfType<Button>())
            if (b->Owner()->Name() == name && b->Owner()->ActiveInHierarchy() &&
                b->IsInteractable())
                return b;
        return nullptr;
    }
    SceneObject* Widget(std::string name, Transform* parent = nullptr) {
        SceneObject* o = Create(std::move(name), parent);
        o->AddComponent<RectTransform>();
        return o;
    }
};

TEST_F(ScreenVerbTest, LookupsFollowEveryChangeToTheScene) {
    SceneObject *win = nullptr, *button = nullptr, *plain = nullptr;
    const int next = GetEngine().Scenes().AddBuildScene("Next", [](Scene& s) {
        s.CreateObject("Win")->AddComponent<RectTransform>();
        return true;
    });
    struct Step {
        const char* what;
        std::function<void()> change;
        bool shown;
        bool button;
    };
    const Step steps[] = {
        {"an empty scene", [] {}, false, false},
        {"a screen made after the first lookup", [&] { win = Widget("Win"); }, true, false},
        {"its button made",
         [&] {
             button = Widget("BtnContinue", &win->GetTransform());
             button->AddComponent<Button>();
         },
         true, true},
        {"the button not interactable",
         [&] { button->GetComponent<Button>()->interactable = false; }, true, false},
        {"interactable again", [&] { button->GetComponent<Button>()->interactable = true; }, true,
         true},
        {"the button disabled", [&] { button->GetComponent<Button>()->SetEnabled(false); }, true,
         false},
        {"enabled again", [&] { button->GetComponent<Button>()->SetEnabled(true); }, true, true},
        {"the screen hidden", [&] { win->SetActive(false); }, false, false},
        {"shown again", [&] { win->SetActive(true); }, true, true},
        {"destruction pending", [&] { Destroy(win); }, true, true},
        {"destroyed at the end of the frame", [&] { Frames(1); }, false, false},
        {"another object renamed to it",
         [&] {
             plain = Create("Plain");
             plain->SetName("Win");
         },
         false, false},
        {"the renamed object given a rectangle", [&] { plain->AddComponent<RectTransform>(); },
         true, false},
        {"its rectangle destroyed", [&] { DestroyImmediate(plain->GetComponent<RectTransform>()); },
         false, false},
        {"given one again", [&] { plain->AddComponent<RectTransform>(); }, true, false},
        {"moved to the scene kept across loads", [&] { DontDestroyOnLoad(plain); }, false, false},
        {"a scene load that makes the screen anew",
         [&] { GetEngine().Scenes().LoadSceneNow(next); }, true, false},
    };
    for (const Step& s : steps) {
        s.change();
        // Asked twice: the second answer comes from what the first one found.
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(ScreenVerb::IsShown("Win"), s.shown) << s.what;
            EXPECT_EQ(ScreenVerb::IsShown("Win"), SearchShown("Win")) << s.what;
            EXPECT_EQ(ScreenVerb::FindButton("BtnContinue") != nullptr, s.button) << s.what;
            EXPECT_EQ(ScreenVerb::FindButton("BtnContinue"), SearchButton("BtnContinue")) << s.what;
        }
    }
}

TEST_F(ScreenVerbTest, AFrameWithNothingNewAllocatesNothing) {
    SceneObject* win = Widget("Win");
    Widget("BtnContinue", &win->GetTransform())->AddComponent<Button>();
    win->SetActive(false);
    ScreenVerb verb;
    Input& input = GetEngine().GetInput();
    // The first lookups search and keep what they find.
    verb.Step(input);
    ScreenVerb::FindButton("BtnContinue");
    const AllocationScope allocations;
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_FALSE(verb.Step(input));
        EXPECT_EQ(ScreenVerb::FindButton("BtnContinue"), nullptr) << "hidden with its screen";
    }
    EXPECT_EQ(allocations.Count(), 0u);
}

TEST_F(ScreenVerbTest, SearchingAgainAfterNewObjectsAllocatesNothingOnceTheListsHaveGrown) {
    // Weapons and effects appear all through a level: each makes the lookups search again.
    SceneObject* win = Widget("Win");
    Widget("BtnContinue", &win->GetTransform())->AddComponent<Button>();
    win->SetActive(false);
    ScreenVerb verb;
    Input& input = GetEngine().GetInput();
    std::vector<SceneObject*> spawned;
    spawned.reserve(64);
    auto frame = [&] {
        spawned.push_back(Create("Shuriken(Clone)"));  // made before the test counts
        const AllocationScope allocations;
        EXPECT_FALSE(verb.Step(input));
        EXPECT_EQ(ScreenVerb::FindButton("BtnContinue"), nullptr);
        return allocations.Count();
    };
    for (int i = 0; i < 8; ++i) frame();
    for (SceneObject* o : spawned) DestroyImmediate(o);
    spawned.clear();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(frame(), 0u) << "frame " << i;
    win->SetActive(true);
    EXPECT_EQ(ScreenVerb::FindButton("BtnContinue"), SearchButton("BtnContinue"));
    EXPECT_NE(ScreenVerb::FindButton("BtnContinue"), nullptr);
}

}  // namespace
