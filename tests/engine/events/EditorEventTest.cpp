// Editor events: entries read from content call reflected methods and built-ins in order,
// follow their targets into clones, skip what is missing with one warning, and hand the
// event's own argument to the entries that take it.
#include "engine/events/EditorEvent.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::EngineFixture;
using Lines = std::vector<std::string>;

// Every call lands here; static so that components dying with the engine can still write.
Lines& Journal() {
    static Lines lines;
    return lines;
}

// Test component whose methods write "<object name>.<method>" lines, with any argument after a
// colon, so the journal shows which object was called, with what, and in which order.
class EventProbe : public Component {
    COMPONENT(EventProbe)
public:
    void Ping() { Note("Ping"); }
    void Add(int n) { Note("Add:" + std::to_string(n)); }
    void Scale(float f) { Note("Scale:" + fmt::format("{}", f)); }
    void Flag(bool b) { Note(b ? "Flag:on" : "Flag:off"); }
    // The two overloads write different labels, SetInt and SetText, so a test can tell which one
    // an argument selected.
    void Set(int n) { Note("SetInt:" + std::to_string(n)); }
    void Set(const std::string& s) { Note("SetText:" + s); }
    void See(SceneObject* o) { Note("See:" + (o ? o->Name() : std::string("null"))); }
    // Makes deactivation visible in the journal, though no entry names this method.
    void OnDisable() override { Note("OnDisable"); }

    static void Reflect(Reflector<EventProbe>& r) {
        r.Method("Ping", &EventProbe::Ping);
        r.Method("Add", &EventProbe::Add);
        r.Method("Scale", &EventProbe::Scale);
        r.Method("Flag", &EventProbe::Flag);
        // An overloaded name has no single address, so the cast picks the signature. Both go in
        // under the one name "Set", and the argument in an entry decides between them.
        r.Method("Set", static_cast<void (EventProbe::*)(int)>(&EventProbe::Set));
        r.Method("Set", static_cast<void (EventProbe::*)(const std::string&)>(&EventProbe::Set));
        r.Method("See", &EventProbe::See);
    }

private:
    // Needs an owner, since its name starts the line. Children keep their names in a clone, so a
    // line does not tell two clones apart.
    void Note(const std::string& what) { Journal().push_back(Owner()->Name() + "." + what); }
};
REGISTER_COMPONENT(EventProbe);

// Carries the events as reflected fields, which lets content fill them under "onFire" and
// "onTouch" and lets the clone tests see what becomes of them.
class EventSwitch : public Component {
    COMPONENT(EventSwitch)
public:
    EditorEvent onFire;
    EditorEvent1<SceneObject*> onTouch;
    static void Reflect(Reflector<EventSwitch>& r) {
        r.Field("onFire", &EventSwitch::onFire);
        r.Field("onTouch", &EventSwitch::onTouch);
    }
};
REGISTER_COMPONENT(EventSwitch);

class EditorEventTest : public EngineFixture {
protected:
    // The journal is static and keeps lines from earlier tests, including those written while
    // their components were torn down.
    EditorEventTest() { Journal().clear(); }
    // Hands out the lines so far and leaves the journal empty, so each check sees just what was
    // written since the last Take.
    Lines Take() { return std::exchange(Journal(), {}); }

    // Returns null after recording the failure, so callers assert on the result before they use
    // it.
    SceneObject* Prefab(const std::string& text) {
        auto r = GetEngine().Assets().PrefabFromText(text, "Switchboard.json");
        EXPECT_TRUE(r) << r.error();
        return r ? r.value() : nullptr;
    }
    // The component name is second in EditorEventEntry but last here, so that tests can leave it
    // out.
    static EditorEventEntry Entry(SceneObject* target, std::string method, EventArgument arg = {},
                                  std::string component = {}) {
        return {target, std::move(component), std::move(method), std::move(arg)};
    }
};

// One Counter entry names its component; the others leave it to be found through the method. Lamp
// is switched off in the middle of the list and destroyed last.
constexpr const char* kSwitchboard = R"({"name": "Board",
    "components": [{"type": "EventSwitch", "onFire": [
        {"target": "Counter", "method": "Ping"},
        {"target": "Counter", "component": "EventProbe", "method": "Add", "argument": 2},
        {"target": "Lamp", "method": "SetActive", "argument": false},
        {"target": "Counter", "method": "Scale", "argument": 3},
        {"target": "Counter", "method": "Set", "argument": "hi"},
        {"target": "Counter", "method": "Set", "argument": 7},
        {"target": "Lamp", "method": "Destroy"}]}],
    "children": [{"name": "Lamp", "components": [{"type": "EventProbe"}]},
                 {"name": "Counter", "components": [{"type": "EventProbe"}]}]})";

TEST_F(EditorEventTest, LoadedEntriesCallMethodsAndBuiltInsInOrderInsideTheClone) {
    SceneObject* tmpl = Prefab(kSwitchboard);
    ASSERT_TRUE(tmpl);
    SceneObject* a = Instantiate(tmpl);
    SceneObject* b = Instantiate(tmpl);
    // Drops whatever instantiation wrote, so the next Take holds the lines of Invoke.
    Take();
    a->GetComponent<EventSwitch>()->onFire.Invoke();
    // Lamp.OnDisable stands between Add and Scale because SetActive(false) acts at once, at its
    // place in the list. Destroy adds no line here.
    EXPECT_EQ(Take(), (Lines{"Counter.Ping", "Counter.Add:2", "Lamp.OnDisable", "Counter.Scale:3",
                             "Counter.SetText:hi", "Counter.SetInt:7"}))
        << "a whole number fits a float argument; overloads are chosen by the argument";
    // A Ref, unlike a plain pointer, can be tested after its object is destroyed in the frame
    // below.
    Ref<SceneObject> lampA = a->GetTransform().Find("Lamp")->Owner();
    EXPECT_FALSE(lampA->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(lampA) << "Destroy takes effect at the end of the frame";
    EXPECT_TRUE(b->GetTransform().Find("Lamp")->Owner()->ActiveSelf())
        << "the other clone is untouched";
    EXPECT_TRUE(tmpl->GetTransform().Find("Lamp")->Owner()->ActiveSelf()) << "so is the template";
}

TEST_F(EditorEventTest, CloneRemapsTargetsInsideAndKeepsThoseOutside) {
    SceneObject* outside = Create("Outside");
    SceneObject* root = Create("Root");
    SceneObject* child = Create("Child", &root->GetTransform());
    auto* sw = root->AddComponent<EventSwitch>();
    sw->onFire.AddEntry(Entry(outside, "SetActive", false));
    sw->onFire.AddEntry(Entry(child, "SetActive", false));
    int heard = 0;
    sw->onFire.AddListener([&heard] { ++heard; });

    SceneObject* clone = Instantiate(root);
    auto& entries = clone->GetComponent<EventSwitch>()->onFire.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].target.Get(), outside);
    EXPECT_EQ(entries[1].target.Get(), clone->GetTransform().Find("Child")->Owner());
    EXPECT_EQ(clone->GetComponent<EventSwitch>()->onFire.ListenerCount(), 0u)
        << "a clone must not call back into the original's listeners";
    clone->GetComponent<EventSwitch>()->onFire.Invoke();
    EXPECT_EQ(heard, 0);
    // An entry still aimed at the original child would have switched it off. outside is shared, so
    // the clone's Invoke does reach it.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(outside->ActiveSelf());
}

TEST_F(EditorEventTest, UnusableEntriesAreSkippedWithOneWarningEach) {
    SceneObject* target = Create("Target");
    target->AddComponent<EventProbe>();
    SceneObject* gone = Create("Gone");
    EditorEvent ev;
    ev.AddEntry(Entry(gone, "Ping"));                       // target destroyed
    ev.AddEntry(Entry(nullptr, "Ping"));                    // never set
    ev.AddEntry(Entry(target, "Jump"));                     // no such method
    ev.AddEntry(Entry(target, "Ping", {}, "EventSwitch"));  // no such component on the target
    ev.AddEntry(Entry(target, "Add", std::string("two")));  // argument of the wrong kind
    ev.AddEntry(Entry(target, "Add"));                      // argument missing
    ev.AddEntry(Entry(target, "Ping", 1));                  // argument where none is taken
    ev.AddEntry(Entry(target, "SetActive"));                // built-in without its bool
    ev.AddEntry(Entry(target, "See"));                      // needs the event's object
    ev.AddEntry(Entry(target, "Ping"));                     // fine
    // Destroyed after entry 0 was added, so that entry held a live target first and must notice
    // the loss when invoked.
    DestroyImmediate(gone);
    LogCapture log;
    ev.Invoke();
    // The second Invoke runs Ping again but must add no warnings: nine bad entries give nine
    // lines, not eighteen.
    ev.Invoke();
    EXPECT_EQ(Take(), (Lines{"Target.Ping", "Target.Ping"})) << "the good entry still runs";
    EXPECT_EQ(log.Lines().size(), 9u) << "one warning per bad entry, however often invoked";
    EXPECT_TRUE(log.Contains("entry 0 ('Ping') has no target object"));
    EXPECT_TRUE(log.Contains("entry 4 ('Add') needs a whole number as its argument"));
    EXPECT_TRUE(target->ActiveSelf());
}

TEST_F(EditorEventTest, LoadingNamesEntriesThatCannotBeCalled) {
    // entry is one onFire entry as JSON. error is a fragment that must occur in the message, so
    // the rest of the wording is free to change.
    struct Case {
        const char* entry;
        const char* error;
    } cases[] = {
        {R"({"target": "Counter"})", "/components/0/onFire/0/method: an entry needs the name"},
        {R"({"target": "Counter", "component": "Nope", "method": "Ping"})",
         "unknown component type 'Nope'"},
        {R"({"target": "Counter", "component": "EventSwitch", "method": "Ping"})",
         "EventSwitch has no method 'Ping'"},
        {R"({"target": "Counter", "method": "Add", "argument": [1]})",
         "expected true or false, a number or a text"},
        {R"({"target": "Nowhere", "method": "Ping"})", "no object at path 'Nowhere'"},
        {R"({"target": "Counter", "mehtod": "Ping"})", "/onFire/0/mehtod: no such field"},
        // What pressing it would find, found at load instead of on the first press.
        {R"({"target": "Counter", "method": "Jump"})",
         "/onFire/0/method: 'Counter' has no component with a method 'Jump' (built-ins: SetActive, "
         "Destroy)"},
        {R"({"target": "", "component": "EventProbe", "method": "Ping"})",
         "'Board' has no EventProbe with a method 'Ping'"},
        {R"({"target": "Counter", "method": "Add", "argument": "two"})",
         "/onFire/0/argument: Add takes a whole number"},
        {R"({"target": "Counter", "method": "Add"})",
         "/onFire/0/argument: Add takes a whole number"},
        {R"({"target": "Counter", "method": "Ping", "argument": 1})",
         "/onFire/0/argument: Ping takes no argument"},
        {R"({"target": "Counter", "method": "SetActive", "argument": "yes"})",
         "/onFire/0/argument: SetActive takes a bool"},
        {R"({"target": "Counter", "method": "SetActive"})",
         "/onFire/0/argument: SetActive takes a bool"},
        {R"({"target": "Counter", "method": "Destroy", "argument": true})",
         "/onFire/0/argument: Destroy takes no argument"},
    };
    for (const auto& c : cases) {
        // Puts the case in as the single onFire entry of Board's first component, which is why the
        // expected paths run through /components/0/onFire/0. The child Counter is given an
        // EventProbe and no EventSwitch.
        std::string text =
            std::string(R"({"name": "Board", "components": [{"type": "EventSwitch", "onFire": [)") +
            c.entry +
            R"(]}], "children": [{"name": "Counter", "components": [{"type": "EventProbe"}]}]})";
        auto r = GetEngine().Assets().PrefabFromText(text, "Bad.json");
        // Stops the test if the entry loads, since error() is read next.
        ASSERT_FALSE(r) << c.entry;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    }
}

TEST_F(EditorEventTest, EventArgumentReachesEntriesWithoutAFixedOne) {
    SceneObject* tmpl = Prefab(R"({"name": "Zone",
        "components": [{"type": "EventSwitch", "onTouch": [
            {"target": "Counter", "method": "See"},
            {"target": "Counter", "method": "Add", "argument": 5},
            {"target": "Counter", "method": "Ping"}]}],
        "children": [{"name": "Counter", "components": [{"type": "EventProbe"}]}]})");
    ASSERT_TRUE(tmpl);
    SceneObject* zone = Instantiate(tmpl);
    SceneObject* visitor = Create("Visitor");
    Take();
    // See has no argument of its own and receives visitor. Add keeps its fixed 5, and Ping takes
    // nothing, so it runs without the object.
    zone->GetComponent<EventSwitch>()->onTouch.Invoke(visitor);
    EXPECT_EQ(Take(), (Lines{"Counter.See:Visitor", "Counter.Add:5", "Counter.Ping"}));
}

TEST_F(EditorEventTest, ListenersRunAfterEntriesAsTheListStoodWhenInvoked) {
    SceneObject* target = Create("Target");
    target->AddComponent<EventProbe>();
    EditorEvent1<SceneObject*> ev;
    ev.AddEntry(Entry(target, "Ping"));
    // Declared ahead of the first listener, which captures it by reference and reads it when
    // called; by then it holds the id from the second AddListener.
    ListenerId second = 0;
    ev.AddListener([&](SceneObject* o) {
        Journal().push_back("first:" + o->Name());
        // The removed listener still runs in this Invoke and is gone from the next. There the same
        // id is removed again, which leaves the first listener in place.
        ev.RemoveListener(second);
    });
    second = ev.AddListener([](SceneObject*) { Journal().push_back("second"); });
    ev.Invoke(target);
    EXPECT_EQ(Take(), (Lines{"Target.Ping", "first:Target", "second"}));
    ev.Invoke(target);
    EXPECT_EQ(Take(), (Lines{"Target.Ping", "first:Target"}));
}

}  // namespace
