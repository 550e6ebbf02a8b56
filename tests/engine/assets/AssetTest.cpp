// Prefabs, scenes and data assets from JSON; cloning with reference remapping.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace {
namespace fs = std::filesystem;

enum class Mood { Calm, Angry };
}  // namespace

// A specialization must be declared in a namespace that encloses the template's own, so the
// unnamed namespace is closed before it and opened again after it.
template <>
struct engine::EnumNames<Mood> {
    // The order must match the enumerators, since a name's place is its value: "Angry" is at 1, as
    // Mood::Angry is. The same names appear in the error for an unknown value.
    static constexpr const char* names[] = {"Calm", "Angry"};
};

namespace {

// A data file picks this class by "type" and fills it from "fields". Fields may be left out, as
// several tests do with steps.
class Tuning : public engine::DataAsset {
    DATA_ASSET(Tuning)
public:
    float strength = 1;
    std::vector<int> steps;
    static void Reflect(engine::Reflector<Tuning>& r) {
        r.Field("strength", &Tuning::strength);
        r.Field("steps", &Tuning::steps);
    }
};
REGISTER_DATA_ASSET(Tuning);

// Holds one field of each kind the loader and the cloner must handle: plain values, an enum, a
// colour, an optional, and references to objects, components, data assets and prefabs, alone and
// in a list.
class Limb : public engine::Component {
    COMPONENT(Limb)
public:
    float mass = 1;
    Mood mood = Mood::Calm;
    engine::Ref<engine::SceneObject> partner;  // inside the prefab: remapped on clone
    engine::Ref<engine::SceneObject> outside;  // outside the prefab: kept on clone
    // A component can be referred to by its object's path alone, as in chain, or by path and type,
    // as in "Arm:Limb".
    engine::Ref<Limb> buddy;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Tuning> tuning;
    engine::Ref<engine::SceneObject> spawn;  // a prefab template
    engine::Color tint;
    std::vector<engine::Ref<Limb>> chain;
    std::optional<float> reach;    // left out: the limb decides for itself
    // It is not in Reflect, so a clone does not take it over: a clone of a limb that has already
    // woken counts from 0 again.
    int awakeCount = 0;            // runtime state, not authored
    // Static, so it carries over from test to test; set it to 0 before measuring.
    static inline int awakes = 0;  // over every Limb
    void Awake() override {
        ++awakeCount;
        ++awakes;
    }
    // These strings are the keys in the JSON files and the last part of the paths in error
    // messages, so renaming one breaks both.
    static void Reflect(engine::Reflector<Limb>& r) {
        r.Field("mass", &Limb::mass);
        r.Field("mood", &Limb::mood);
        r.Field("partner", &Limb::partner);
        r.Field("outside", &Limb::outside);
        r.Field("buddy", &Limb::buddy);
        r.Field("anchor", &Limb::anchor);
        r.Field("tuning", &Limb::tuning);
        r.Field("spawn", &Limb::spawn);
        r.Field("tint", &Limb::tint);
        r.Field("chain", &Limb::chain);
        // The range applies only when a number is given: 11 and "inf" are refused, while null or a
        // missing key leaves the optional empty.
        r.Field("reach", &Limb::reach, engine::FieldCheck::Between(0, 10));
    }
};
REGISTER_COMPONENT(Limb);

// Gives each test its own asset folder on disk. Tests write their files first and then call Start,
// as the engine is not created by the constructor.
class AssetTest : public ::testing::Test {
protected:
    AssetTest() {
        // Many tests provoke errors on purpose; the console is switched back on in the destructor
        // because the setting is global to the process.
        engine::Log::SetConsole(false);
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("assets-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder under the same name, and its files would
        // be picked up as assets.
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefabs");
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "scenes");
    }
    ~AssetTest() override {
        // The engine goes first, while the folder it was given still exists.
        engine_.reset();
        fs::remove_all(root_);
        engine::Log::SetConsole(true);
    }
    void Write(const std::string& rel, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the engine reads it. Only the three folders made in the constructor exist, and a path
        // elsewhere would silently write nothing.
        std::ofstream(root_ / rel) << text;
    }
    engine::Engine& Start() {
        engine::EngineConfig cfg;
        cfg.assetsRoot = root_.string();
        // make_unique builds the new engine before the assignment destroys the old one, so a test
        // that starts twice resets engine_ first to keep two from being alive together.
        engine_ = std::make_unique<engine::Engine>(cfg);
        return *engine_;
    }
    fs::path root_;
    std::unique_ptr<engine::Engine> engine_;
};

// Reference paths start at the document's root: "Arm/Hand" goes down two levels and "" is Body
// itself, even when written on Arm. A test that loads this must also write the prefab Pebble and
// the data asset Strong.
constexpr const char* kBody = R"({
  "name": "Body", "tag": "Character", "layer": "UI",
  "components": [{"type": "Limb", "mass": 5, "mood": "Angry", "partner": "Arm", "buddy": "Arm:Limb",
                  "anchor": "Arm/Hand", "tuning": {"asset": "Strong"}, "tint": "#ff000080",
                  "spawn": {"prefab": "Pebble"}, "chain": ["Arm", ""]}],
  "children": [
    {"name": "Arm", "position": [1, 0, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Limb", "partner": "", "enabled": false}],
     "children": [{"name": "Hand", "active": false}]}
  ]
})";

TEST_F(AssetTest, PrefabLoadsFieldsAndReferences) {
    Write("prefabs/Body.json", kBody);
    Write("prefabs/Pebble.json", R"({"name": "Pebble"})");
    Write("data/Strong.json",
          R"({"type": "Tuning", "fields": {"strength": 9.5, "steps": [1, 2]}})");
    auto& e = Start();
    auto tmpl = e.Assets().Prefab("Body");
    ASSERT_TRUE(tmpl) << tmpl.error();
    engine::SceneObject* body = tmpl.value();
    auto* limb = body->GetComponent<Limb>();
    ASSERT_NE(limb, nullptr);
    EXPECT_EQ(limb->awakeCount, 0) << "templates never run";
    EXPECT_EQ(body->Tag(), "Character");
    // The file gives the layer by name; "UI" resolves to number 5.
    EXPECT_EQ(body->Layer(), 5);
    EXPECT_EQ(limb->mass, 5);
    EXPECT_EQ(limb->mood, Mood::Angry);
    EXPECT_EQ(limb->partner->Name(), "Arm");
    EXPECT_EQ(limb->buddy.Get(), limb->partner->GetComponent<Limb>());
    EXPECT_EQ(limb->anchor->Owner()->Name(), "Hand");
    ASSERT_TRUE(limb->tuning);
    EXPECT_FLOAT_EQ(limb->tuning->strength, 9.5f);
    EXPECT_EQ(limb->tuning->steps, (std::vector<int>{1, 2}));
    // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.5.
    EXPECT_NEAR(limb->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(limb->spawn->Name(), "Pebble");
    // An ASSERT, because the next line indexes the second entry.
    ASSERT_EQ(limb->chain.size(), 2u);
    EXPECT_EQ(limb->chain[1].Get(), limb) << "the empty path is the document root";
}

TEST_F(AssetTest, CloneRemapsInnerReferencesAndKeepsOuterOnes) {
    Write("prefabs/Body.json", kBody);
    Write("prefabs/Pebble.json", R"({"name": "Pebble"})");
    Write("data/Strong.json", R"({"type": "Tuning", "fields": {"strength": 2}})");
    auto& e = Start();
    auto* outsider = e.Scenes().Active().CreateObject("Outsider");
    auto* tmpl = engine::Resources::LoadPrefab("Body");
    ASSERT_NE(tmpl, nullptr);
    // Set in code on the template, since a path in the prefab file reaches only objects of that
    // document and the outsider lives in the active scene.
    tmpl->GetComponent<Limb>()->outside = outsider;

    auto* a = engine::Instantiate(tmpl, {0, 3, 0}, engine::Quat::Identity());
    // Cloning a clone shows that remapping works from any source: the references in b must lead
    // into b, not into a or the template.
    auto* b = engine::Instantiate(a);  // a clone of a live clone
    for (auto* clone : {a, b}) {
        auto* limb = clone->GetComponent<Limb>();
        engine::SceneObject* arm = clone->GetTransform().Find("Arm")->Owner();
        EXPECT_EQ(limb->partner.Get(), arm) << "inner references point into the clone";
        EXPECT_EQ(limb->buddy.Get(), arm->GetComponent<Limb>());
        EXPECT_EQ(limb->anchor.Get(), arm->GetTransform().Find("Hand"));
        EXPECT_EQ(limb->chain[0].Get(), arm->GetComponent<Limb>());
        EXPECT_EQ(limb->outside.Get(), outsider) << "outer references stay";
        // Data assets and prefab templates are not part of the cloned tree, so template and clones
        // share the same ones.
        EXPECT_EQ(limb->tuning.Get(), tmpl->GetComponent<Limb>()->tuning.Get());
        EXPECT_EQ(limb->spawn.Get(), tmpl->GetComponent<Limb>()->spawn.Get());
        // For b this also shows that the count was not copied: a had already woken once, so a
        // copied count would make 2.
        EXPECT_EQ(limb->awakeCount, 1);
        EXPECT_FALSE(arm->GetComponent<Limb>()->Enabled());
        EXPECT_EQ(arm->GetComponent<Limb>()->awakeCount, 1) << "a disabled component still wakes";
        EXPECT_FALSE(clone->GetTransform().Find("Arm/Hand")->Owner()->ActiveSelf());
    }
    EXPECT_NEAR(a->GetTransform().Position().y, 3, 1e-6);
    // Arm is at x = 1 under a root placed at x = 0 without rotation, so its world x is 1 as well.
    EXPECT_NEAR(a->GetTransform().Find("Arm")->Position().x, 1, 1e-5);
    EXPECT_EQ(a->Name(), "Body(Clone)");
}

TEST_F(AssetTest, MalformedAssetsNameFilePathAndExpectation) {
    // The expected text is searched for anywhere in the error, so a row may leave out the file
    // name. Paths count from 0: "/position/1" is y, and the list [1, 2 3] breaks at index 2, after
    // two good numbers. 1e400 is beyond a double's largest value, about 1.8e308.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"name": "X", "components": [{"type": "Limb", "mass": "heavy"}]})",
         "Bad.json: /components/0/mass: expected a number, got a text"},
        {R"({"name": "X", "components": [{"type": "Limb", "mood": "Sad"}]})",
         "/components/0/mood: unknown value 'Sad' (expected one of Calm, Angry)"},
        {R"({"name": "X", "components": [{"type": "Nope"}]})",
         "/components/0/type: unknown component type 'Nope'"},
        {R"({"name": "X", "components": [{"type": "Limb", "partner": "Ghost"}]})",
         "/components/0/partner: no object at path 'Ghost' in this document"},
        {R"({"name": "X", "components": [{"type": "Limb", "masss": 1}]})",
         "/components/0/masss: no such field"},
        {R"({"name": "X", "children": [{"name": "Y", "position": [1, 2]}]})",
         "/children/0/position: expected [x, y, z], got a list"},
        {R"({"name": "X", "colour": 1})", "/colour: unknown node key"},
        {R"({"name": "X", "children": [{"name": "Y", "scale": 1e30}]})",
         "/children/0/scale: expected a finite scale other than 0, from 0.001 to 1000 either way, "
         "got 1e+30"},
        {R"({"name": "X", "children": [{"name": "Y", "scale": [1, -0.0001, 1]}]})",
         "/children/0/scale: expected a finite scale"},
        {R"({"name": "X", "children": [{"name": "Y", "position": [0, 1e9, 0]}]})",
         "/children/0/position/1: expected a number from -10000 to 10000"},
        {R"({"name": "X",)", "Bad.json: /: not valid JSON"},
        // A broken file says where in the document it broke, and on which line.
        {"{\"name\": \"X\",\n \"children\": [{\"name\": \"Y\", \"position\": [1, 2 3]}]}",
         "Bad.json: /children/0/position/2: not valid JSON: [json.exception.parse_error.101] parse "
         "error at line 2"},
        {"{\"name\": \"X\",\n \"components\": [{\"type\": \"Limb\",\n  \"mass\": 1e400}]}",
         "Bad.json: /components/0/mass: a number is out of range (line 3): expected a number a "
         "double can hold"},
        {R"({"name": "X", "components": [{"type": "Limb", "reach": "far"}]})",
         "/components/0/reach: expected a number, got a text"},
        {R"({"name": "X", "components": [{"type": "Limb", "reach": 11}]})",
         "/components/0/reach: expected a number from 0 to 10, got 11"},
        {R"({"name": "X", "components": [{"type": "Limb", "reach": "inf"}]})",
         "/components/0/reach: expected a number from 0 to 10, got inf"},
    };
    for (const auto& c : cases) {
        Write("prefabs/Bad.json", c.text);
        auto& e = Start();
        auto r = e.Assets().Prefab("Bad");
        EXPECT_FALSE(r) << c.text;
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << "got: " << r.error();
        // Every row reuses the name Bad, so each needs a new engine that has not seen the file's
        // earlier text.
        engine_.reset();
    }
}

TEST_F(AssetTest, OptionalFieldIsLeftOutNullOrGivenAndSurvivesCloning) {
    Write("prefabs/Loose.json", R"({"name": "Loose", "components": [{"type": "Limb"}]})");
    Write("prefabs/Null.json",
          R"({"name": "Null", "components": [{"type": "Limb", "reach": null}]})");
    Write("prefabs/Long.json",
          R"({"name": "Long", "components": [{"type": "Limb", "reach": 2.5}]})");
    auto& e = Start();
    auto* loose = engine::Resources::LoadPrefab("Loose");
    auto* none = engine::Resources::LoadPrefab("Null");
    auto* given = engine::Resources::LoadPrefab("Long");
    ASSERT_TRUE(loose && none && given);
    // A missing key and an explicit null must both end as an empty optional, not as 0.
    EXPECT_FALSE(loose->GetComponent<Limb>()->reach.has_value());
    EXPECT_FALSE(none->GetComponent<Limb>()->reach.has_value());
    ASSERT_TRUE(given->GetComponent<Limb>()->reach.has_value());
    EXPECT_FLOAT_EQ(*given->GetComponent<Limb>()->reach, 2.5f);
    auto* clone = engine::Instantiate(given);
    ASSERT_TRUE(clone->GetComponent<Limb>()->reach.has_value());
    EXPECT_FLOAT_EQ(*clone->GetComponent<Limb>()->reach, 2.5f);
    // Emptiness has to survive the copy too.
    EXPECT_FALSE(engine::Instantiate(loose)->GetComponent<Limb>()->reach.has_value());
    (void)e;
}

TEST_F(AssetTest, SceneFileBuildsRootsAndPrefabInstancesWithOverrides) {
    Write("prefabs/Body.json", kBody);
    Write("prefabs/Pebble.json", R"({"name": "Pebble"})");
    Write("data/Strong.json", R"({"type": "Tuning", "fields": {}})");
    Write("scenes/Arena.json", R"({"scene": "Arena", "objects": [
        {"name": "Floor", "tag": "Ground"},
        {"prefab": "Body", "name": "Hero", "position": [0, 1, 0],
         "overrides": [{"path": "Arm", "type": "Limb", "fields": {"mass": 7, "outside": "Floor"}}]}
    ]})");
    auto& e = Start();
    // Only registers the builder; it runs inside LoadSceneNow, where 0 is the first scene added.
    // The lambda holds the engine by reference, which lives in the fixture until the test ends.
    e.Scenes().AddBuildScene("Arena", [&e](engine::Scene& s) {
        auto r = e.Assets().BuildScene("Arena", s);
        // The builder can return only success or failure, so the message is logged here or lost.
        if (!r) engine::Log::Error(r.error());
        return r.ok();
    });
    e.Scenes().LoadSceneNow(0);
    auto& s = e.Scenes().Active();
    ASSERT_EQ(s.Roots().size(), 2u);
    // The name given beside "prefab" replaces the prefab's own name, Body.
    auto* hero = s.Find("Hero");
    ASSERT_NE(hero, nullptr);
    auto* arm = hero->GetTransform().Find("Arm")->Owner()->GetComponent<Limb>();
    EXPECT_EQ(arm->mass, 7);
    // A path in an override is resolved against the scene document: Floor is a root of the scene
    // and unknown to the Body prefab.
    EXPECT_EQ(arm->outside.Get(), s.Find("Floor"));
    // References inside the prefab still point into this instance after the override.
    EXPECT_EQ(hero->GetComponent<Limb>()->partner.Get(), arm->Owner());
    EXPECT_EQ(hero->GetComponent<Limb>()->awakeCount, 1);
}

TEST_F(AssetTest, CheckSceneWakesNothingAndKeepsWhatItLoaded) {
    Write("prefabs/Body.json", kBody);
    Write("prefabs/Pebble.json", R"({"name": "Pebble"})");
    Write("data/Strong.json", R"({"type": "Tuning", "fields": {"strength": 3}})");
    // Floor refers to "Hero/Arm", though Hero comes later in the list, so references can be
    // resolved only once all objects exist.
    Write("scenes/Arena.json", R"({"scene": "Arena", "objects": [
        {"name": "Floor", "components": [{"type": "Limb", "partner": "Hero/Arm"}]},
        {"prefab": "Body", "name": "Hero"}]})");
    auto& e = Start();
    // Earlier tests in the same process may have woken limbs.
    Limb::awakes = 0;
    auto checked = e.Assets().CheckScene("Arena");
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_EQ(Limb::awakes, 0) << "nothing of a checked scene wakes";
    EXPECT_TRUE(e.Scenes().Active().Roots().empty()) << "the active scene is untouched";
    // The scene names only Body; Pebble and Strong are loaded because Body refers to them.
    EXPECT_EQ(e.Assets().LoadedCount(), 3u)
        << "Body, Pebble and Strong stay loaded for the real build";

    // Two faults in one file, an unknown key and a wrong type, must both be reported by a single
    // check.
    Write("scenes/Broken.json", R"({"scene": "Broken", "lights": [], "objects": [
        {"name": "Floor", "components": [{"type": "Limb", "mass": "heavy"}]}]})");
    // Broken.json was written after the first engine started, so a new one is created to find it.
    engine_.reset();
    auto& again = Start();
    auto broken = again.Assets().CheckScene("Broken");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("Broken.json: /lights: unknown key of a scene"),
              std::string::npos)
        << broken.error();
    EXPECT_NE(broken.error().find("Broken.json: /objects/0/components/0/mass: expected a number"),
              std::string::npos)
        << broken.error();
}

TEST_F(AssetTest, AFailedPrefabInstanceIsReportedOnceOnItsOwnLines) {
    // The wrong mass makes every instance of Body fail, which is what the level below depends on.
    Write("prefabs/Body.json",
          R"({"name": "Body", "components": [{"type": "Limb", "mass": "heavy"}],
                                   "children": [{"name": "Arm", "components": [{"type": "Limb"}]}]})");
    // References into the instance cannot resolve once it failed: saying so again is noise.
    Write("prefabs/Level.json", R"({"name": "Level",
        "components": [{"type": "Limb", "partner": "Hero/Arm", "buddy": "Hero:Limb", "chain": ["Hero"]}],
        "children": [{"prefab": "Body", "name": "Hero"}, {"name": "Alone", "components": [{"type": "Limb", "partner": "Ghost"}]}]})");
    auto& e = Start();
    auto r = e.Assets().Prefab("Level");
    ASSERT_FALSE(r);
    const std::string lines = r.error();
    // The cause follows on a line of its own with the full path of Body.json, so the reader is led
    // to the file that needs the change and not only to the level that uses it.
    EXPECT_NE(lines.find("Level.json: /children/0/prefab: prefab 'Body' could not be loaded:\n" +
                         (root_ / "prefabs/Body.json").string() +
                         ": /components/0/mass: expected a number"),
              std::string::npos)
        << lines;
    // The search starts with the opening quote, so it catches 'Hero/Arm', 'Hero:Limb' and 'Hero'
    // alike.
    EXPECT_EQ(lines.find("'Hero"), std::string::npos)
        << "no knock-on errors for paths through the instance:\n"
        << lines;
    EXPECT_EQ(lines.find("expected a reference, got null"), std::string::npos) << lines;
    // Ghost does not lead through the failed instance, so its error is a fault of its own.
    EXPECT_NE(lines.find("Level.json: /children/1/components/0/partner: no object at path 'Ghost'"),
              std::string::npos)
        << "other misses are still reported:\n"
        << lines;
}

TEST_F(AssetTest, DataAssetKeysBesideTypeAndFieldsAreReported) {
    Write("data/Strong.json",
          R"({"type": "Tuning", "feilds": {"strength": 3}, "comment": "kept for people"})");
    auto& e = Start();
    auto r = e.Assets().Data("Strong");
    // An unknown key makes the load fail; otherwise the misspelt "feilds" would pass unnoticed and
    // leave strength at its default of 1.
    ASSERT_FALSE(r);
    EXPECT_NE(
        r.error().find(
            "Strong.json: /feilds: unknown key of a data asset (expected type, fields or comment)"),
        std::string::npos)
        << r.error();
    // The slash matters: the message above contains the word comment in its list of expected keys,
    // and only "/comment" would be a complaint about the key.
    EXPECT_EQ(r.error().find("/comment"), std::string::npos) << "a comment is allowed";
}

TEST_F(AssetTest, DuplicateNamesAreReported) {
    Write("prefabs/Same.json", R"({"name": "A"})");
    Write("data/Same.json", R"({"type": "Tuning"})");
    auto& e = Start();
    // Prefabs and data assets share one set of names, and the clash is reported as soon as the
    // engine has started, before either asset is asked for.
    ASSERT_EQ(e.Assets().IndexErrors().size(), 1u);
    EXPECT_NE(e.Assets().IndexErrors()[0].find("asset name 'Same' is used by both"),
              std::string::npos);
}

}  // namespace
