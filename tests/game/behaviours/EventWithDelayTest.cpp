// Named, delayed editor events: order by delay, triggers, cancellation, selection.
#include "game/behaviours/EventWithDelay.h"

#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using Kestrelan::Tools::EventWithDelay;
using Kestrelan::Tools::vEventWithDelayObject;
using Names = std::vector<std::string>;

// Every entry made here writes its own name to one list, so a test can compare both which events
// fired and in what order.
class EventWithDelayTest : public testing_support::EngineFixture {
protected:
    std::shared_ptr<Names> fired = std::make_shared<Names>();

    // Built on an inactive object so that its fields are set before it is first enabled.
    EventWithDelay* Make(std::vector<std::pair<std::string, float>> entries) {
        auto* o = Create("Events");
        o->SetActive(false);
        auto* e = o->AddComponent<EventWithDelay>();
        for (auto& [name, delay] : entries) {
            vEventWithDelayObject entry;
            entry.name = name;
            entry.delay = delay;
            // The listener outlives this call, so it keeps its own copy of the name and a share of
            // the list rather than references to locals.
            entry.onDoEvent.AddListener([log = fired, name = name] { log->push_back(name); });
            e->events.push_back(std::move(entry));
        }
        return e;
    }
};

TEST_F(EventWithDelayTest, EntriesFireInOrderOfTheirDelays) {
    EventWithDelay* e = Make({{"first", 2}, {"second", 0}, {"third", 1}});
    e->Owner()->SetActive(true);
    e->DoEvents();
    // All delays count from the one DoEvents call. Were they run one after another, the three
    // would need 3 s and the last would not have fired by 2.1 s.
    GetEngine().Advance(2.1, 0.1);
    EXPECT_EQ(*fired, (Names{"second", "third", "first"}));
}

// Enable and start are separate triggers, so with both set a single activation fires the event
// twice.
TEST_F(EventWithDelayTest, BothTriggersFireOnTheFirstActivation) {
    EventWithDelay* e = Make({{"only", 0}});
    e->triggerOnEnable = true;
    e->triggerOnStart = true;
    e->Owner()->SetActive(true);
    Frames(2);
    EXPECT_EQ(*fired, (Names{"only", "only"}));
    // Start runs once in a component's life, so this second activation adds only the enable event,
    // the third in the list.
    e->Owner()->SetActive(false);
    e->Owner()->SetActive(true);
    Frames(1);
    EXPECT_EQ(fired->size(), 3u) << "later activations: enable only";
}

TEST_F(EventWithDelayTest, DisablingCancelsAndReenablingStartsAFreshDelay) {
    EventWithDelay* e = Make({{"late", 1}});
    e->triggerOnEnable = true;
    e->Owner()->SetActive(true);
    GetEngine().Advance(0.5);
    // Half of the 1 s delay has passed. Disabling must drop the pending event, not pause it.
    e->SetEnabled(false);
    GetEngine().Advance(1);
    EXPECT_TRUE(fired->empty()) << "cancelled";
    e->SetEnabled(true);
    // Had the first half second been kept, the event would have come 0.5 s after re-enabling. It
    // is still absent at 0.9 s and arrives by 1.1 s.
    GetEngine().Advance(0.9);
    EXPECT_TRUE(fired->empty()) << "a full delay again";
    GetEngine().Advance(0.2);
    EXPECT_EQ(*fired, (Names{"late"}));
}

TEST_F(EventWithDelayTest, SelectingByIndexOrName) {
    // The second "b" has a delay of its own, so a lookup by name that fired every match would show
    // up as two entries.
    EventWithDelay* e = Make({{"a", 0}, {"b", 0}, {"b", 0.5f}});
    e->Owner()->SetActive(true);
    LogCapture log;
    struct Case {
        std::function<void()> ask;
        Names want;
    } cases[] = {
        {[e] { e->DoEvent(1); }, {"b"}},
        {[e] { e->DoEvent(3); }, {}},
        {[e] { e->DoEvent(-1); }, {}},
        {[e] { e->DoEvent(std::string("b")); }, {"b"}},  // the first of that name only
        {[e] { e->DoEvent(std::string("B")); }, {}},
        {[e] {
             // Events asked for while disabled are dropped, not saved up: enabling again brings
             // nothing.
             e->SetEnabled(false);
             e->DoEvents();
             e->SetEnabled(true);
         },
         {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        fired->clear();
        cases[i].ask();
        // Longer than the longest delay of 0.5 s, so nothing from one case can fire during the
        // next.
        GetEngine().Advance(1);
        EXPECT_EQ(*fired, cases[i].want) << "case " << i;
    }
    EXPECT_TRUE(log.Contains("event index -1 is negative"));
}

// The start trigger runs only the entry at eventIndex, here LightsOut, whose target is found by
// name among the prefab's children. The checks at 0.4 s and 0.6 s enclose its 0.5 s delay.
TEST_F(EventWithDelayTest, AuthoredEntriesActOnTheirTargets) {
    auto tmpl =
        GetEngine().Assets().PrefabFromText(R"({"name": "Show", "children": [{"name": "Lamp"}],
        "components": [{"type": "EventWithDelay", "triggerOnStart": true, "eventIndex": 1, "events": [
            {"name": "Unused", "delay": 0, "onDoEvent": []},
            {"name": "LightsOut", "delay": 0.5,
             "onDoEvent": [{"target": "Lamp", "method": "SetActive", "argument": false}]}]}]})",
                                            "Show.json");
    ASSERT_TRUE(tmpl) << tmpl.error();
    SceneObject* show = Instantiate(tmpl.value());
    SceneObject* lamp = show->GetTransform().Find("Lamp")->Owner();
    GetEngine().Advance(0.4);
    EXPECT_TRUE(lamp->ActiveSelf());
    GetEngine().Advance(0.2);
    EXPECT_FALSE(lamp->ActiveSelf());
}

}  // namespace
