// Order of lifecycle callbacks across creation, activation, reparenting and destruction.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

using testing_support::EngineFixture;

// Records every callback into a shared journal, tagged with the probe's label.
class Probe : public engine::Component {
public:
    // The journal is borrowed, not owned, and is written as late as OnDestroy, so it must outlive
    // the probe.
    Probe(std::vector<std::string>* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (recordSteps) Note("FixedUpdate");
    }
    void Update() override {
        if (recordSteps) Note("Update");
    }
    void LateUpdate() override {
        if (recordSteps) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Off by default, so that tests about activation and destruction are not flooded with
    // per-frame lines.
    bool recordSteps = false;

private:
    // Builds lines such as "a.Awake"; the expected lists in the tests depend on this exact form.
    void Note(const char* what) { journal_->push_back(label_ + "." + what); }
    std::vector<std::string>* journal_;
    std::string label_;
};

class LifecycleTest : public EngineFixture {
protected:
    // Members of this class are destroyed before the base destructor runs. Leaving the shutdown to
    // the base would let OnDisable and OnDestroy write into a vector that is already gone.
    ~LifecycleTest() override { ShutDown(); }  // probes write into the journal as they die
    std::vector<std::string> journal;
    // Empties the journal as it returns it, so each check sees only the lines since the previous
    // Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, CreateStartUpdateDestroyInOrder) {
    auto* o = Create("a");
    auto* p = o->AddComponent<Probe>(&journal, "a");
    // Awake and OnEnable run inside AddComponent on an active object; Start waits for the first
    // frame, where it comes before the first FixedUpdate.
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    p->recordSteps = true;
    // 1/50 s frames: exactly one physics step per frame.
    Frames(1, 0.02);
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    // Switched off so that the last frame leaves only the two teardown lines.
    p->recordSteps = false;
    engine::Destroy(o);
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* o = Create("a");
    o->SetActive(false);
    o->AddComponent<Probe>(&journal, "a");
    Frames(2);
    EXPECT_TRUE(Take().empty());
    // Activation brings the held-back Awake and OnEnable, and Start follows from the frame below;
    // the two earlier frames must have produced nothing.
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "a.Start"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesSubtreeAndKeepsStartOnce) {
    auto* parent = Create("p");
    auto* child = Create("c", &parent->GetTransform());
    parent->AddComponent<Probe>(&journal, "p");
    child->AddComponent<Probe>(&journal, "c");
    Frames(1);
    // Drops the Awake, OnEnable and Start lines of both probes, so that a second Start later on
    // would stand out.
    Take();
    parent->SetActive(false);
    // The callbacks run inside SetActive, parent before child, without waiting for a frame.
    EXPECT_EQ(Take(), (Lines{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag is untouched; only the combined state, which includes its parents,
    // turned false. That is what lets the child come back with the parent.
    EXPECT_TRUE(child->ActiveSelf());
    parent->SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"p.OnEnable", "c.OnEnable"})) << "Start runs once in a lifetime";
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisablesAndBack) {
    auto* hidden = Create("hidden");
    hidden->SetActive(false);
    auto* o = Create("o");
    o->AddComponent<Probe>(&journal, "o");
    Take();
    o->GetTransform().SetParent(&hidden->GetTransform());
    // Moving under an inactive parent has the same effect as deactivating: OnDisable runs inside
    // SetParent. No frame passes in this test, so no Start line can appear.
    EXPECT_EQ(Take(), (Lines{"o.OnDisable"}));
    o->GetTransform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Lines{"o.OnEnable"}));
    // Both "hidden" and "o" are roots again once the parent is cleared.
    EXPECT_EQ(ActiveScene().Roots().size(), 2u);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesButAwakes) {
    auto* o = Create("o");
    auto* p = o->AddComponent<Probe>(&journal, "o");
    // AddComponent has already run Awake and OnEnable by now, so disabling adds OnDisable. Since
    // this happens before the first frame, Start is missing from the journal too.
    p->SetEnabled(false);
    p->recordSteps = true;
    Frames(2);
    EXPECT_EQ(Take(), (Lines{"o.Awake", "o.OnEnable", "o.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndHandlesReadMissing) {
    auto* parent = Create("p");
    auto* child = Create("c", &parent->GetTransform());
    auto* probe = child->AddComponent<Probe>(&journal, "c");
    // One handle each for the parent, the child, a component and a transform: destroying the
    // parent must clear all four, though only the parent is passed to Destroy.
    engine::Ref<engine::SceneObject> parentRef(parent), childRef(child);
    engine::Ref<Probe> probeRef(probe);
    engine::Ref<engine::Transform> transformRef(&child->GetTransform());
    engine::Destroy(parent);
    EXPECT_TRUE(childRef) << "still alive until the end of the frame";
    Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(transformRef);
    EXPECT_TRUE(ActiveScene().Roots().empty());
    // A new object may reuse the slot; the old handle must still read missing.
    auto* fresh = Create("fresh");
    // Comparing only the slot would make the old handle point to "fresh"; it has to tell the two
    // objects apart.
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(engine::Ref<engine::SceneObject>(fresh));
}

TEST_F(LifecycleTest, DestroyImmediateOfComponentLeavesObject) {
    auto* o = Create("o");
    auto* p = o->AddComponent<Probe>(&journal, "o");
    engine::Ref<Probe> ref(p);
    Take();
    engine::DestroyImmediate(p);
    // No frame is needed here: both callbacks have run by the time DestroyImmediate returns.
    EXPECT_EQ(Take(), (Lines{"o.OnDisable", "o.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    // Steps the scene once more with the component gone, so that a stale entry in the update
    // passes would be run into.
    Frames(1);
}

// A component that destroys another object and creates a new one during Update.
class Spawner : public engine::Component {
public:
    // Held as a handle and not a raw pointer, so that Get gives null once the victim is gone and
    // later updates skip it.
    engine::Ref<engine::SceneObject> victim;
    std::vector<std::string>* journal = nullptr;
    void Update() override {
        if (auto* v = victim.Get()) engine::Destroy(v);
        if (!spawned) {
            // Limits the spawning to one object; Update would otherwise add another "late" each
            // frame.
            spawned = true;
            Owner()->GetScene()->CreateObject("late")->AddComponent<Probe>(journal, "late");
        }
    }
    bool spawned = false;
};

TEST_F(LifecycleTest, ChangesDuringUpdateApplyAfterTheWalk) {
    auto* victim = Create("v");
    auto* vp = victim->AddComponent<Probe>(&journal, "v");
    auto* s = Create("s")->AddComponent<Spawner>();
    s->victim = victim;
    s->journal = &journal;
    vp->recordSteps = true;
    Take();
    Frames(1);
    // The victim still updates this frame (it is after the spawner), then dies at frame end.
    auto lines = Take();
    // Only the ends of the journal and the presence of "late.Awake" are checked. With
    // "v.OnDestroy" last, the spawned probe must have awoken before the victim was torn down.
    EXPECT_EQ(lines.front(), "v.Start");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "late.Awake"), lines.end());
    EXPECT_EQ(lines.back(), "v.OnDestroy");
}

// Has only Update of its own: the scene's FixedUpdate and LateUpdate passes drop it after their
// first call to the base class, the Update pass keeps it.
class UpdateOnly : public engine::Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    void Update() override { journal->push_back(label + ".Update"); }
};

// Destroys itself at once in its Update: the pass must go on without touching it.
class SelfDestroyer : public engine::Component {
public:
    std::vector<std::string>* journal = nullptr;
    void Update() override {
        journal->push_back("self.Update");
        // Destroys the owner and with it this component, so the journal is written first and no
        // member may be touched after this call.
        engine::DestroyImmediate(Owner());
    }
};

TEST_F(LifecycleTest, PassesSkipComponentsWithoutTheirOwnCallbackAndKeepTheOrder) {
    auto* a = Create("a")->AddComponent<UpdateOnly>();
    a->journal = &journal;
    a->label = "a";
    auto* p = Create("p")->AddComponent<Probe>(&journal, "p");
    auto* b = Create("b")->AddComponent<UpdateOnly>();
    b->journal = &journal;
    b->label = "b";
    auto* self = Create("self")->AddComponent<SelfDestroyer>();
    self->journal = &journal;
    auto* c = Create("c")->AddComponent<UpdateOnly>();
    c->journal = &journal;
    c->label = "c";
    p->recordSteps = true;
    Take();
    Frames(1, 0.02);
    // Each pass walks the components in creation order, and one pass ends before the next begins.
    // The UpdateOnly components appear just once because they journal nothing else, and "c" after
    // "self" shows that the walk survived the removal.
    EXPECT_EQ(Take(), (Lines{"p.Start", "p.FixedUpdate", "a.Update", "p.Update", "b.Update",
                             "self.Update", "c.Update", "p.LateUpdate"}));
    // Later frames: the same calls in the same order, the self-destroyed one gone; a component
    // made now joins every pass at the end of the list.
    auto* d = Create("d")->AddComponent<Probe>(&journal, "d");
    d->recordSteps = true;
    Take();
    // Several frames, because a component dropped from a pass in one frame could only be missed or
    // misplaced in a later one. Only the first of them holds "d.Start".
    for (int i = 0; i < 3; ++i) {
        Frames(1, 0.02);
        const Lines lines = Take();
        const Lines expected =
            i == 0
                ? Lines{"d.Start",      "p.FixedUpdate", "d.FixedUpdate", "a.Update",
                        "p.Update",     "b.Update",      "c.Update",      "d.Update",
                        "p.LateUpdate", "d.LateUpdate"}
                : Lines{"p.FixedUpdate", "d.FixedUpdate", "a.Update",     "p.Update",    "b.Update",
                        "c.Update",      "d.Update",      "p.LateUpdate", "d.LateUpdate"};
        EXPECT_EQ(lines, expected) << "frame " << i;
    }
    // Disabled and enabled again, a skipped component still gets what it has.
    b->SetEnabled(false);
    Frames(1, 0.02);
    b->SetEnabled(true);
    // Drops the lines of the frame in which "b" was disabled, so that a "b.Update" found below can
    // only come from after it was enabled again.
    Take();
    Frames(1, 0.02);
    const Lines after = Take();
    EXPECT_NE(std::find(after.begin(), after.end(), "b.Update"), after.end());
}

TEST_F(LifecycleTest, ComponentLookupsAcrossHierarchyAndScene) {
    auto* root = Create("root");
    auto* mid = Create("mid", &root->GetTransform());
    auto* leaf = Create("leaf", &mid->GetTransform());
    auto* rp = root->AddComponent<Probe>(&journal, "r");
    auto* lp = leaf->AddComponent<Probe>(&journal, "l");
    // Both directions begin at the object itself: "leaf" finds its own probe before the root's,
    // and "root" finds its own before the leaf's.
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), lp);
    EXPECT_EQ(mid->GetComponentInParent<Probe>(), rp);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), rp);
    EXPECT_EQ(mid->GetComponentInChildren<Probe>(), lp);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);
    leaf->SetActive(false);
    // With "leaf" inactive, the searches pass over its probe unless the argument true asks for
    // inactive ones as well.
    EXPECT_EQ(mid->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Probe>(true), lp);
    EXPECT_EQ(ActiveScene().FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(ActiveScene().FindObjectsOfType<Probe>(true).size(), 2u);
    // The path starts below the object it is called on, so "root" is not part of it, and the
    // inactive "leaf" is still found.
    EXPECT_EQ(root->GetTransform().Find("mid/leaf"), &leaf->GetTransform());
}

TEST_F(LifecycleTest, ObjectKeptAcrossSceneLoadSurvivesReload) {
    // This function builds the level anew on every load, which is why the second load below
    // journals a fresh Awake and OnEnable.
    GetEngine().Scenes().AddBuildScene("Game", [&](engine::Scene& s) {
        s.CreateObject("level")->AddComponent<Probe>(&journal, "level");
        return true;
    });
    GetEngine().Scenes().LoadSceneNow(0);
    auto* keeper = Create("keeper");
    keeper->AddComponent<Probe>(&journal, "keeper");
    engine::DontDestroyOnLoad(keeper);
    engine::Ref<engine::SceneObject> keeperRef(keeper);
    engine::Ref<engine::SceneObject> levelRef(ActiveScene().Find("level"));
    Frames(1);
    Take();
    // Unlike LoadSceneNow above, the change takes place during the next frame.
    GetEngine().Scenes().LoadScene(0);
    Frames(1);
    // The old level is torn down before the new one is built. The kept object adds no line at all,
    // so it was neither disabled nor awoken again, and the new level's Start has not run yet.
    EXPECT_EQ(Take(),
              (Lines{"level.OnDisable", "level.OnDestroy", "level.Awake", "level.OnEnable"}));
    EXPECT_TRUE(keeperRef);
    // The new scene has an object named "level" too, but the handle belongs to the old object and
    // must not find the new one by name.
    EXPECT_FALSE(levelRef);
    EXPECT_EQ(GetEngine().Scenes().Active().BuildIndex(), 0);
}

}  // namespace
