/*
 * Follows a raise from a GameEvent to the GameEventListener components registered on it: enabling
 * a listener registers it, Invoke passes on sender and data, and the listeners' responses run.
 * AddListener hooks a recording handler into a response, so tests can compare the shared log with
 * the expected texts, order included. The last tests build listeners from JSON instead, to check
 * that content can name an event asset and author a response.
 */
#include "game/core/events/GameEvent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/core/events/GameEventListener.h"

namespace {

using Kestrelan::Events::GameEvent;
using Kestrelan::Events::GameEventListener;

class GameEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        // AddListener creates its objects in the active scene, so one must be loaded first. Index
        // 0 is the build scene just added, whose callback adds nothing and returns true.
        engine.Scenes().AddBuildScene("game", [](engine::Scene&) { return true; });
        engine.Scenes().LoadSceneNow(0);
    }
    // A listener wired to `event` (or to none) that records what its response receives.
    GameEventListener* AddListener(GameEvent* event, std::string name) {
        engine::SceneObject* object = engine.Scenes().Active().CreateObject(name);
        object->SetActive(false);  // wire it before it enables, as loaded content is
        auto* listener = object->AddComponent<GameEventListener>();
        listener->gameEvent = event;
        // The handler outlives this call, so it captures the name by value; the log it reaches
        // through the fixture.
        listener->response.Subscribe(
            listener, [this, name](engine::Component* sender, const std::any& data) {
                // A null sender leaves out the "from" part, and the pointer form of any_cast gives
                // null for an empty or non-int payload instead of throwing. Invoke(a, std::any(7))
                // thus logs "a from a 7", while Invoke() logs just "a".
                std::string text = name + (sender ? " from " + sender->Owner()->Name() : "");
                if (const int* value = std::any_cast<int>(&data))
                    text += " " + std::to_string(*value);
                log.push_back(text);
            });
        object->SetActive(true);
        return listener;
    }

    // Members are destroyed in reverse order, so the event goes before the engine that owns the
    // listeners. Listeners still enabled at the end of a test therefore outlive their event.
    engine::Engine engine;
    std::unique_ptr<GameEvent> event = std::make_unique<GameEvent>();
    std::vector<std::string> log;
};

TEST_F(GameEventTest, EnabledListenersReceiveSenderAndData) {
    GameEventListener* a = AddListener(event.get(), "a");
    AddListener(event.get(), "b");
    event->Invoke(a, std::any(7));
    event->Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a from a 7", "b from a 7", "a", "b"}));
}

TEST_F(GameEventTest, RegistrationFollowsEnabledStateOnce) {
    GameEventListener* a = AddListener(event.get(), "a");
    // Enabling inside AddListener has already registered a, so this second call must not add a
    // duplicate, which would run its response twice per raise.
    event->RegisterListener(a);
    EXPECT_EQ(event->listeners.size(), 1u);

    a->SetEnabled(false);
    event->Invoke(42);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(event->listeners.empty());
    a->SetEnabled(true);
    event->Invoke(42);
    EXPECT_EQ(log, (std::vector<std::string>{"a 42"}));
}

TEST_F(GameEventTest, ListenerRemovedDuringARaiseIsNotReached) {
    GameEventListener* a = AddListener(event.get(), "a");
    AddListener(event.get(), "b");
    GameEventListener* c = AddListener(event.get(), "c");
    // Runs after a's recording handler, while the raise is still under way. The listener list
    // shrinks in mid-raise, yet b must still be reached and c must not.
    a->response.Subscribe(&log, [c](engine::Component*, const std::any&) { c->SetEnabled(false); });
    event->Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GameEventTest, ListenerWithoutAnEventNeitherRegistersNorFails) {
    GameEventListener* lone = AddListener(nullptr, "lone");
    // AddListener has already enabled it once with no event; this covers the disabling path and a
    // second enabling.
    lone->SetEnabled(false);
    lone->SetEnabled(true);
    event->Invoke();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(event->listeners.empty());
}

TEST_F(GameEventTest, ListenerOutlivingItsEventDisablesQuietly) {
    GameEventListener* a = AddListener(event.get(), "a");
    event.reset();
    a->SetEnabled(false);  // the handle reads as missing; nothing to unregister from
    EXPECT_FALSE(a->gameEvent);
}

TEST_F(GameEventTest, ContentWiresAListenerToAnEventAssetByName) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto root =
        std::filesystem::temp_directory_path() / ("game_event_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // database is opened on the folder.
    std::ofstream(root / "Ping.json") << R"({"type": "GameEvent", "fields": {}})";

    engine::AssetDatabase assets(root.string());
    auto prefab = assets.PrefabFromText(
        R"({"name": "Relay", "components": [{"type": "GameEventListener", "gameEvent": "Ping"}]})",
        "Relay.json");
    auto ping = assets.Data("Ping");
    // Removed before the assertions, since a failing ASSERT returns at once and would leave the
    // folder behind.
    std::filesystem::remove_all(root);
    ASSERT_TRUE(prefab) << prefab.error();
    ASSERT_TRUE(ping) << ping.error();

    engine::SceneObject* relay = engine::Instantiate(prefab.value());
    auto* event = dynamic_cast<GameEvent*>(ping.value());
    ASSERT_NE(event, nullptr);
    // Exactly one entry, the clone's own listener: the prefab it was copied from must not have
    // registered itself.
    EXPECT_EQ(event->listeners,
              (std::vector<GameEventListener*>{relay->GetComponent<GameEventListener>()}));
}

// The response is authored in content like any editor event, and a clone calls its own targets.
TEST_F(GameEventTest, AuthoredResponseRunsOnRaise) {
    engine::AssetDatabase assets(std::filesystem::temp_directory_path().string() +
                                 "/no-assets-here");
    auto prefab =
        assets.PrefabFromText(R"({"name": "Relay", "components": [{"type": "GameEventListener",
        "response": [{"target": "Lamp", "method": "SetActive", "argument": false}]}],
        "children": [{"name": "Lamp"}]})",
                              "Relay.json");
    ASSERT_TRUE(prefab) << prefab.error();
    engine::SceneObject* a = engine::Instantiate(prefab.value());
    engine::SceneObject* b = engine::Instantiate(prefab.value());
    int calls = 0;
    // A handler added in code joins the authored one rather than replacing it; both must run on
    // the raise below.
    a->GetComponent<GameEventListener>()->response.Subscribe(
        this, [&calls](engine::Component*, const std::any&) { ++calls; });
    // Called directly, as this listener names no event. Only a's Lamp may go dark; b came from the
    // same prefab and would follow if clones shared targets.
    a->GetComponent<GameEventListener>()->OnEventRaised(nullptr, std::any{});
    EXPECT_FALSE(a->GetTransform().Find("Lamp")->Owner()->ActiveSelf());
    EXPECT_TRUE(b->GetTransform().Find("Lamp")->Owner()->ActiveSelf());
    EXPECT_EQ(calls, 1);

    // A target that matches no object fails the load, and the error gives the file and the path to
    // the entry: component 0, response 0.
    auto bad = assets.PrefabFromText(
        R"({"components": [{"type": "GameEventListener", "response": [{"target": "Nobody", "method": "SetActive"}]}]})",
        "Bad.json");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("Bad.json: /components/0/response/0"), std::string::npos)
        << bad.error();
}

}  // namespace
