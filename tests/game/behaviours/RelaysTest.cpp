// Relays from engine notifications to editor events, the self-disabling object and the
// keep-awake switch.
#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/Screen.h"
#include "game/behaviours/CollisionEventHandler.h"
#include "game/behaviours/DisableAfterTime.h"
#include "game/behaviours/NeverSleep.h"
#include "game/behaviours/OnDisableEvent.h"
#include "game/behaviours/OnEnableEvent.h"
#include "game/behaviours/TriggerEventHandler.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using namespace Kestrelan::Tools;
using Names = std::vector<std::string>;

// The relays are given listeners that write to one shared list, and the tests compare or count
// what it holds after driving the object or the physics.
class RelaysTest : public testing_support::EngineFixture {
protected:
    // Shared so that handlers running while the engine shuts down still have somewhere to write.
    std::shared_ptr<Names> heard = std::make_shared<Names>();

    // The listener copies both the text and the shared pointer, so it stays valid after this
    // function returns and after the fixture's own members are gone.
    std::function<void()> Note(std::string what) {
        return [log = heard, what] { log->push_back(what); };
    }
    // Adds the name of the object the relay passes on, as in "enter:Hero", so a test can tell
    // which body was reported.
    std::function<void(SceneObject*)> NoteWho(std::string what) {
        return [log = heard, what](SceneObject* o) { log->push_back(what + ":" + o->Name()); };
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(heard->begin(), heard->end(), what));
    }

    // A tagged body that falls freely. The tag is what the physics relays filter on.
    SceneObject* Box(const char* name, const char* tag, Vec3 at) {
        auto* o = Create(name);
        o->SetTag(tag);
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>();
        o->AddComponent<RigidBody>();
        return o;
    }
    // Short frames let the physics move in small steps; 60 of them make 1.2 s.
    void Steps(int n) { Frames(n, 0.02); }
};

TEST_F(RelaysTest, EnableAndDisableRelaysFollowTheObject) {
    auto* o = Create("Relay");
    o->AddComponent<OnEnableEvent>()->eventEnable.AddListener(Note("enable"));
    o->AddComponent<OnDisableEvent>()->eventDisable.AddListener(Note("disable"));
    o->SetActive(false);
    o->SetActive(true);
    // Destroying a live object disables it first, which gives the last "disable". The immediate
    // form does so before the next line compares the list.
    DestroyImmediate(o);
    EXPECT_EQ(*heard, (Names{"disable", "enable", "disable"}))
        << "the enable relay was added after its object was live: it heard only the later enable";
}

TEST_F(RelaysTest, DisableAfterTimeSwitchesItsObjectOffEachTime) {
    auto* o = Create("Flash");
    // Inactive while the component is added, so that wait is already 1 when the first activation
    // starts the countdown.
    o->SetActive(false);
    o->AddComponent<DisableAfterTime>()->wait = 1;
    // The second round shows that each activation starts a full new wait: the object is still on
    // after 0.9 s and off after 1.1 s.
    for (int round = 0; round < 2; ++round) {
        o->SetActive(true);
        GetEngine().Advance(0.9);
        EXPECT_TRUE(o->ActiveSelf()) << round;
        GetEngine().Advance(0.2);
        EXPECT_FALSE(o->ActiveSelf()) << round;
    }
}

// Instantiating enables the popup, which calls the named method on Banner at once, with no frame
// needed. The wait of 100 s rules out Banner's own countdown as the cause.
TEST_F(RelaysTest, AuthoredEnableEventCallsAComponentMethodByName) {
    auto tmpl = GetEngine().Assets().PrefabFromText(R"({"name": "Popup", "children": [
            {"name": "Banner", "components": [{"type": "DisableAfterTime", "wait": 100}]}],
        "components": [{"type": "OnEnableEvent", "eventEnable": [
            {"target": "Banner", "component": "DisableAfterTime", "method": "DisableSceneObject"}]}]})",
                                                    "Popup.json");
    ASSERT_TRUE(tmpl) << tmpl.error();
    SceneObject* popup = Instantiate(tmpl.value());
    EXPECT_FALSE(popup->GetTransform().Find("Banner")->Owner()->ActiveSelf());
}

TEST_F(RelaysTest, TriggerRelayHearsOnlyTaggedBodiesAndPassesThemOn) {
    auto* zone = Create("Zone");
    // The zone is 1 high and centred at 2, so it spans heights 1.5 to 2.5. Both boxes start above
    // it at 4, apart from each other, and have to enter and leave it on the way down.
    zone->GetTransform().SetPosition({0, 2, 0});
    auto* shape = zone->AddComponent<BoxCollider>();
    shape->SetSize({10, 1, 10});
    shape->SetIsTrigger(true);
    auto* relay = zone->AddComponent<TriggerEventHandler>();
    relay->eventEnter.AddListener(NoteWho("enter"));
    relay->eventStay.AddListener(NoteWho("stay"));
    relay->eventExit.AddListener(NoteWho("exit"));
    Box("Hero", "Player", {-2, 4, 0});
    Box("Crate", "Untagged", {2, 4, 0});
    Steps(60);  // both fall through the zone
    EXPECT_EQ(Count("enter:Hero"), 1);
    EXPECT_EQ(Count("exit:Hero"), 1);
    // Stay repeats for as long as the body is inside, so its number depends on the speed of the
    // fall and only its presence is checked.
    EXPECT_GT(Count("stay:Hero"), 0);
    for (const auto& line : *heard) EXPECT_EQ(line.find("Crate"), std::string::npos) << line;
}

TEST_F(RelaysTest, CollisionRelayHearsOnlyTaggedContacts) {
    auto* ground = Create("Ground");
    // Half the height of 1 below zero, which puts the ground's upper face at height 0.
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    auto* relay = ground->AddComponent<CollisionEventHandler>();
    relay->eventEnter.AddListener(Note("enter"));
    relay->eventStay.AddListener(Note("stay"));
    relay->eventExit.AddListener(Note("exit"));
    Box("Crate", "Untagged", {3, 1, 0});
    Steps(60);
    EXPECT_TRUE(heard->empty()) << "an untagged box lands unheard";
    // Dropped well away from the crate at x 3, so the two touch only the ground and not each
    // other.
    SceneObject* hero = Box("Hero", "Player", {-3, 1, 0});
    Steps(60);
    EXPECT_EQ(Count("enter"), 1);
    EXPECT_GT(Count("stay"), 0);
    // Lifts the box off the ground. Two steps are enough to notice the lost contact and far too
    // few for it to land again, so enter and stay are not disturbed.
    hero->GetTransform().SetPosition({-3, 8, 0});
    Steps(2);
    EXPECT_EQ(Count("exit"), 1);
}

TEST_F(RelaysTest, NeverSleepKeepsTheScreenOn) {
    // The sleep timeout belongs to the whole process, not to this engine, so it is put back at the
    // end for the tests that follow.
    const int before = engine::Screen::SleepTimeout();
    Create("Awake")->AddComponent<NeverSleep>();
    EXPECT_EQ(engine::Screen::SleepTimeout(), -1);
    engine::Screen::SetSleepTimeout(before);
}

}  // namespace
