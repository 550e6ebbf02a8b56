/*
 * Takes sandbox builds through saving, loading, autosaving, importing and playing, and checks what
 * comes out against what went in. Most tests start from the same small build, captured with the
 * clock stopped, and compare it with a later capture or a parsed file. The creation store works on
 * the fixture's own folder, which the tests also write to directly to stage clashes, old file
 * times and half-written files. Store calls and the parser report failure as text, so an empty
 * string means success.
 */
#include <fstream>
#include <thread>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/platform/DataDir.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "tests/game/sandbox/SandboxFixture.h"

using sandbox_test::SandboxFixture;

class SandboxCreationTest : public SandboxFixture {
protected:
    // A small build of each kind of thing, a frozen one and a joint.
    SandboxState Build(SandboxWorld& w) {
        // Stops the clock before anything is placed, so nothing falls between the spawns and the
        // capture and the poses can be compared closely.
        w.SetSpeed(0);
        // The order of the spawns is relied on elsewhere: objects[2] is the frozen boulder and
        // objects[0] a ragdoll, both in the captured state and in the JSON that the import test
        // edits.
        const int a = w.Spawn("Ragdoll#1", {0, 0, 0}, 30);
        const int b = w.Spawn("Ragdoll#4", {2, 0, 1}, -45);
        const int rock = w.Spawn("Boulder", {-2, 2, 0});
        const int crate = w.Spawn("Crate", {-4, 0, 2}, 10);
        w.Spawn("TNT", {3, 1, -2});
        EXPECT_TRUE(a && b && rock && crate);
        w.Freeze(rock, true);
        // The hinge has no second body. Its second point lies one unit above the first, and its
        // motor is on, so the saved joint has more than default values to bring back.
        w.Join(SandboxJointKind::Hinge, Body(w, rock), Body(w, rock)->Position(), nullptr,
               Body(w, rock)->Position() + engine::Vec3{0, 1, 0}, true, 45);
        return w.Capture();
    }

    std::string Write(const std::string& name, const std::string& text) {
        const auto path = Folder() / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed out. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Built straight from the assets, so the autosave can be loaded without going through an open
    // world.
    std::vector<SandboxEntry> Catalogue() { return Sandbox::BuildCatalogue(GetEngine().Assets()); }
};

static void ExpectSameCreation(const SandboxState& want, const SandboxState& got) {
    // Filled with the difference found, so that a failure tells what differs and not just that
    // something does.
    std::string why;
    EXPECT_TRUE(Sandbox::SameBuild(want, got, 1e-3f, &why)) << why;
}

TEST_F(SandboxCreationTest, ASavedCreationLoadsBackToTheSameBuildAndIsEditedAgain) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    const SandboxState built = Build(*w);
    std::string name;
    // The file name is derived from the title: "My Fort!" becomes "my-fort", in lower case, with a
    // hyphen for the space and no exclamation mark. The title itself is kept and comes back on
    // loading.
    ASSERT_EQ(Store().Save(built, "My Fort!", w->Catalogue(), &name), "");
    EXPECT_EQ(name, "my-fort");
    EXPECT_TRUE(std::filesystem::exists(Folder() / "creations" / "my-fort.png"));

    SandboxState loaded;
    std::string title;
    ASSERT_EQ(Store().Load(name, w->Catalogue(), GetEngine().Assets(), loaded, title), "");
    EXPECT_EQ(title, "My Fort!");
    ExpectSameCreation(built, loaded);

    // Opened paused because even one frame of falling could move the loose bodies beyond the 0.001
    // tolerance.
    SandboxWorld* again = OpenWorld(loaded, true, /*paused=*/true);
    ASSERT_TRUE(again);
    ExpectSameCreation(built, again->Capture());
    EXPECT_EQ(again->JointCount(), 1u);
    // Looks the boulder up by its id from the first build, so this also needs ids to survive the
    // save and the load.
    EXPECT_TRUE(Body(*again, built.objects[2].id)->IsKinematic());
}

TEST_F(SandboxCreationTest, ACreationPlaysAsALevelThatCompletesWhenEveryRagdollIsDead) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    const SandboxState built = Build(*w);
    SandboxWorld* played = OpenWorld(built, /*editing=*/false);
    ASSERT_TRUE(played);
    Level* level = played->LevelOf();
    ASSERT_TRUE(level);
    // The build has five objects, but just the two ragdolls count towards completing the level.
    EXPECT_EQ(level->targetAmount, 2);
    EXPECT_FALSE(played->GetComponent<SandboxAutosave>()) << "a played level is no build";
    int completed = 0;
    // The handler holds a reference to the local counter, so it has to be unsubscribed before this
    // function returns.
    EventManager::OnLevelComplete.Subscribe(this, [&](bool) { ++completed; });
    std::vector<PlayerRagdoll*> ragdolls;
    for (const auto& r : level->playerRagdolls)
        if (r) ragdolls.push_back(r.Get());
    ASSERT_EQ(ragdolls.size(), 2u);
    // Ends the first ragdoll. The frame that follows lets the level react, and with one of two
    // dead it must not complete yet.
    ragdolls[0]->JointBroken();
    Frames(1);
    EXPECT_EQ(completed, 0);
    ragdolls[1]->JointBroken();
    Frames(1);
    EventManager::OnLevelComplete.Unsubscribe(this);
    EXPECT_EQ(completed, 1);
    // Going on after a played creation leaves the player's own level where it was.
    Kestrelan::Tools::GlobalPrefs::CurrentLevel(6);
    EventManager::DoFireCompleteContinue();
    EXPECT_EQ(Kestrelan::Tools::GlobalPrefs::CurrentLevel(), 6);
    // A build without a ragdoll can be edited but never played.
    SandboxState empty;
    std::string error;
    EXPECT_TRUE(Sandbox::OpenState(GetEngine(), empty, true, error)) << error;
}

TEST_F(SandboxCreationTest, TheLoadScreenListsCreationsNewestFirst) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    SandboxState s = Build(*w);
    for (const char* t : {"First", "Second", "Third"}) {
        ASSERT_EQ(Store().Save(s, t, w->Catalogue()), "");
        // File times tell them apart; set them rather than wait.
        std::this_thread::yield();
    }
    // Backdated by three, two and one hours, which makes Third the newest of the three. This has
    // to come before the next save, whose file keeps the present time and therefore sorts first.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(Folder() / "creations" / "first.json",
                                     now - std::chrono::hours(3));
    std::filesystem::last_write_time(Folder() / "creations" / "second.json",
                                     now - std::chrono::hours(2));
    std::filesystem::last_write_time(Folder() / "creations" / "third.json",
                                     now - std::chrono::hours(1));
    ASSERT_EQ(Store().Save(s, "First", w->Catalogue()), "");  // taken: a second file
    const auto list = Store().List();
    // Saving a title again adds a file under the name "first-2" and does not overwrite "first", so
    // four saves give four entries.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "first-2");
    EXPECT_EQ(list[1].title, "Third");
    EXPECT_EQ(list[2].title, "Second");
    EXPECT_EQ(list[3].title, "First");
}

TEST_F(SandboxCreationTest, TheAutosaveSurvivesAKillAndComesBackWhenTheSandboxOpens) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    const SandboxState built = Build(*w);
    auto* autosave = w->GetComponent<SandboxAutosave>();
    ASSERT_TRUE(autosave);
    // Fixes the moment of the last good write. The katana placed afterwards is not in it, so
    // loading must give the build without the katana.
    ASSERT_EQ(autosave->SaveNow(), "");
    // More work after the last write, then the process dies: nothing runs on the way out, and a
    // write cut short leaves only its temporary file.
    w->Spawn("Katana", {5, 0, 5});
    // Broken off in the middle of a string, as an interrupted write would be. Loading has to read
    // the finished file and ignore this one.
    std::ofstream(Folder() / "sandbox_autosave.json.tmp") << "{\"name\": \"Autos";

    SandboxState back;
    std::string error;
    ASSERT_TRUE(Store().LoadAutosave(Catalogue(), GetEngine().Assets(), back, error)) << error;
    ExpectSameCreation(built, back);

    // The next run opens the sandbox with it.
    engine::DataDir::SetOverride(Folder());
    // The data folder points at the test folder just for this call, which is how Open finds the
    // autosave. The override is then gone, so the reopened world's autosave needs its folder set
    // by hand.
    SandboxWorld* reopened = Sandbox::Open(GetEngine(), error);
    engine::DataDir::ClearOverride();
    ASSERT_TRUE(reopened) << error;
    reopened->GetComponent<SandboxAutosave>()->folder = Folder().string();
    reopened->SetSpeed(0);
    Frames(1);
    ExpectSameCreation(built, reopened->Capture());

    // The autosave writes only when the build changed, and on the way out.
    ASSERT_EQ(reopened->GetComponent<SandboxAutosave>()->SaveNow(), "");
    const auto written = std::filesystem::last_write_time(Store().AutosavePath());
    // Moves the file time back an hour, so a rewrite would show as a newer time without the test
    // having to wait between the two saves.
    std::filesystem::last_write_time(Store().AutosavePath(), written - std::chrono::hours(1));
    reopened->GetComponent<SandboxAutosave>()->SaveNow();
    EXPECT_EQ(std::filesystem::last_write_time(Store().AutosavePath()),
              written - std::chrono::hours(1))
        << "unchanged: not written";
    reopened->Delete(built.objects[0].id);
    // Runs past the autosave interval without calling SaveNow, so the write has to come from the
    // timer, even with the sandbox speed at 0. The file must then hold four objects in place of
    // five.
    GetEngine().Advance(SandboxAutosave::kSeconds + 1);
    ASSERT_TRUE(Store().LoadAutosave(Catalogue(), GetEngine().Assets(), back, error)) << error;
    EXPECT_EQ(back.objects.size(), built.objects.size() - 1);
}

TEST_F(SandboxCreationTest, AMaliciousOrBrokenCreationIsRefusedWithAMessage) {
    SandboxWorld* w = OpenWorld();
    ASSERT_TRUE(w);
    const std::string good = Sandbox::LevelJson(Build(*w), "Good", w->Catalogue());
    const engine::Json doc = engine::Json::parse(good);
    // The good creation with one change; components: 0 the level, 1 the sandbox.
    auto with = [&](auto change) {
        // Changes a fresh copy, so each broken text differs from the good one by a single edit and
        // the cases cannot affect one another.
        engine::Json d = doc;
        change(d);
        return d.dump();
    };
    // The return type is spelled out as a reference: a plain lambda would return a copy, and the
    // edits would never reach the document.
    auto world = [](engine::Json& d) -> engine::Json& { return d["components"][1]; };
    // Well-formed objects with distinct ids and a known entry, so that their number is what gets
    // this text refused.
    std::string many =
        "{\"name\": \"Many\", \"components\": [{\"type\": \"SandboxWorld\", \"objects\": [";
    for (int i = 1; i <= 5000; ++i)
        many += (i > 1 ? "," : "") + std::string("{\"id\": ") + std::to_string(i) +
                ", \"entry\": \"Boulder\", \"position\": [0, 0, 0]}";
    many += "]}], \"children\": []}";
    std::string deep = "{\"name\": \"Deep\", \"components\": [], \"children\": [";
    // Opens fifty nested children and closes them all again, so the text stays balanced and its
    // depth is the reason for refusal.
    for (int i = 0; i < 50; ++i) deep += "{\"children\": [";
    for (int i = 0; i < 50; ++i) deep += "]}";
    deep += "]}";
    const std::string huge =
        "{\"name\": \"" + std::string(Sandbox::kMaxCreationBytes + 10, 'x') + "\"}";

    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    using J = engine::Json;
    // The indices follow the order in Build: objects[2] is the boulder, whose frozen flag is set,
    // and joints[0] is the hinge. A new spawn there must go at the end, or these edits hit
    // something else.
    const std::vector<Case> cases = {
        {"huge", huge, "too large"},
        {"deep", deep, "nested too deeply"},
        {"thousands of objects", many, "too many"},
        {"not JSON", "{\"name\": ", "not readable"},
        {"not an object", "[1, 2]", "not a level"},
        {"no sandbox", "{\"name\": \"x\", \"components\": []}", "not a sandbox creation"},
        {"position as text", with([&](J& d) { world(d)["objects"][0]["position"] = "up"; }),
         "expected three numbers"},
        {"frozen as number", with([&](J& d) { world(d)["objects"][2]["frozen"] = 1; }),
         "expected true or false"},
        {"far away", with([&](J& d) { world(d)["objects"][0]["position"][0] = 1e30; }), "between"},
        {"id twice",
         with([&](J& d) { world(d)["objects"][1]["id"] = world(d)["objects"][0]["id"]; }),
         "taken twice"},
        {"unknown entry", with([&](J& d) { world(d)["objects"][0]["entry"] = "Nuke"; }),
         "nothing the sandbox can place"},
        {"prefab outside the assets",
         with([&](J& d) { d["children"][2]["prefab"] = "../../../etc/passwd"; }),
         "not an asset name"},
        {"absolute asset", with([&](J& d) {
             d["children"][0]["components"][1]["materials"][0]["asset"] = "/etc/shadow";
         }),
         "not an asset name"},
        {"missing asset", with([&](J& d) {
             d["children"][0]["components"][1]["materials"][0]["asset"] = "NoSuchMaterial";
         }),
         "no asset named"},
        {"body path upwards", with([&](J& d) { world(d)["joints"][0]["aBody"] = "../../Game"; }),
         "not a body path"},
        {"joint kind", with([&](J& d) { world(d)["joints"][0]["kind"] = "Glue"; }),
         "expected Weld"},
        {"joint to nothing", with([&](J& d) { world(d)["joints"][0]["a"] = 999; }),
         "does not have"},
        {"rule out of range", with([&](J& d) { world(d)["jointBreakForce"] = -5; }), "between"},
        {"wrong type of list", with([&](J& d) { world(d)["joints"] = "all"; }), "expected a list"},
    };
    const size_t before = Store().List().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SandboxState state;
        // A mark to recognise the state by: if it is still 77 after the refusal, the parser has
        // not replaced the caller's state with a half-read one.
        state.nextId = 77;
        std::string title;
        const std::string error =
            Sandbox::ParseCreation(c.text, w->Catalogue(), GetEngine().Assets(), state, title);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(state.nextId, 77) << "nothing read into the build";
        // The same text goes in through a file as well, since an import must refuse whatever the
        // parser refuses. The file lies outside the creations folder, so it does not count in the
        // list.
        const std::string file = Write("import.json", c.text);
        EXPECT_NE(Store().Import(file, w->Catalogue(), GetEngine().Assets()), "");
    }
    EXPECT_EQ(Store().List().size(), before) << "nothing imported";
    // And the good one goes through, saved from what was read.
    std::string saved;
    EXPECT_EQ(
        Store().Import(Write("good.json", good), w->Catalogue(), GetEngine().Assets(), &saved), "");
    EXPECT_EQ(saved, "good");
    EXPECT_EQ(Store().Export(saved, Folder() / "out.json"), "");
    EXPECT_TRUE(std::filesystem::exists(Folder() / "out.json"));
    // A name that climbs out of the creations folder must give an error, not a copied file.
    EXPECT_NE(Store().Export("../secrets", Folder() / "x.json"), "");
}
