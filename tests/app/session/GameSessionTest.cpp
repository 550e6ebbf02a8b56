// The game session every app runs: its start stops on a bad value before any scene is made, and
// the player's replay request goes to the app's replay player in place of a frame, or stays with
// the recorder in a build that has none.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/common/AppOptions.h"
#include "app/session/GameSession.h"
#include "app/session/ReplayScreen.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/replay/ReplayRecorder.h"
#include "game/sandbox/SandboxCatalogue.h"
#include "game/sandbox/SandboxCreation.h"
#include "game/sandbox/SandboxHud.h"
#include "game/sandbox/SandboxLink.h"
#include "game/sandbox/SandboxMode.h"
#include "game/sandbox/SandboxShare.h"
#include "game/sandbox/SandboxWorld.h"
#include "game/startup/GameBoot.h"

namespace {

class GameSessionTest : public ::testing::Test {
protected:
    GameSessionTest() {
        engine::Log::SetConsole(false);
        opt_.skipStartup = true;
        opt_.ads = "off";
    }
    ~GameSessionTest() override { engine::Log::SetConsole(true); }

    // A session in the game scene, ready for frames.
    void Start(GameSession& session) {
        std::string error;
        ASSERT_EQ(session.Prepare(error), 0) << error;
        ASSERT_EQ(session.LoadStart(error), 0) << error;
        ASSERT_EQ(session.Engine().Scenes().Active().BuildIndex(), GameBoot::kGameScene);
    }

    AppOptions opt_;
};

TEST_F(GameSessionTest, ReplayRequestOpensThePlayerInPlaceOfTheFrame) {
    SessionSetup setup;
    setup.replayPlayer = true;
    GameSession session(opt_, setup);
    Start(session);
    for (int f = 0; f < 60; ++f) ASSERT_TRUE(session.Frame(1.0 / 60.0));
    EXPECT_EQ(session.Replay(), nullptr);
    const long frames = engine::Time::FrameCount();

    session.Engine().Replay().RequestPlayback();
    EXPECT_FALSE(session.Frame(1.0 / 60.0)) << "the game must wait while the replay is up";
    ReplayScreen* replay = session.Replay();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(engine::Time::FrameCount(), frames);
    // Its clock runs on the session's frames; the game's does not.
    const float before = replay->Playback().Time();
    EXPECT_FALSE(session.Frame(0.25));
    EXPECT_GT(replay->Playback().Time(), before);
    EXPECT_EQ(engine::Time::FrameCount(), frames);

    // "Back": the next frame is the game's again.
    replay->Layout(540, 960);
    const ReplayScreen::Button back = replay->Buttons().front();
    ASSERT_EQ(back.action, ReplayScreen::kBack);
    replay->PointerDown(back.x + 1, back.y + 1);
    replay->PointerUp();
    EXPECT_TRUE(session.Frame(1.0 / 60.0));
    EXPECT_EQ(session.Replay(), nullptr);
    EXPECT_EQ(engine::Time::FrameCount(), frames + 1);
}

TEST_F(GameSessionTest, WithoutAReplayPlayerTheRequestStaysWithTheRecorder) {
    GameSession session(opt_, SessionSetup{});
    Start(session);
    session.Engine().Replay().RequestPlayback();
    const long frames = engine::Time::FrameCount();
    EXPECT_TRUE(session.Frame(1.0 / 60.0));
    EXPECT_EQ(engine::Time::FrameCount(), frames + 1);
    EXPECT_TRUE(session.Engine().Replay().TakePlaybackRequest());
}

TEST_F(GameSessionTest, BadAdsValueStopsTheStartWithItsReason) {
    opt_.ads = "fill=lots";
    GameSession session(opt_, SessionSetup{});
    std::string error;
    EXPECT_EQ(session.Prepare(error), 2);
    EXPECT_NE(error, "");
}

TEST_F(GameSessionTest, LevelFileThatIsNoLevelStopsTheStart) {
    SessionSetup setup;
    setup.levelFile = "NoSuchLevelPrefab";
    GameSession session(opt_, setup);
    std::string error;
    ASSERT_EQ(session.Prepare(error), 0) << error;
    EXPECT_NE(session.LoadStart(error), 0);
    EXPECT_NE(error, "");
}

// The bot's sandbox tour, through the sandbox's own screen: a tile of every group dragged into
// the scene, a freeze, the clock run, a save, the load screen, and the build compared.
TEST_F(GameSessionTest, SandboxTourBuildsSavesAndLoadsBackTheSameBuild) {
    opt_.sandbox = opt_.sandboxTour = true;
    GameSession session(opt_, SessionSetup{});
    Start(session);
    for (int i = 0; i < 600; ++i) session.Frame(1.0 / 60.0);
    SandboxWorld* world = Sandbox::Current(session.Engine());
    ASSERT_TRUE(world);
    EXPECT_GE(world->ObjectCount(), 6u) << "one from every group";
    EXPECT_EQ(session.End("test", 0, false, nullptr), 0) << "the tour passes";
}

TEST_F(GameSessionTest, ARefusedSandboxImportStopsTheStartWithItsReason) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("sandbox-import-test-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file);
        out << R"({"name": "x", "components": [{"type": "SandboxWorld"}],
                   "children": [{"prefab": "../../../etc/passwd"}]})";
    }
    opt_.sandboxImport = file.string();
    GameSession session(opt_, SessionSetup{});
    std::string error;
    ASSERT_EQ(session.Prepare(error), 0) << error;
    EXPECT_EQ(session.LoadStart(error), 2);
    EXPECT_NE(error.find("not an asset name"), std::string::npos) << error;
    std::filesystem::remove(file);
}

// Files from outside through the window: a creation dropped on it, the files waiting in the
// imports folder, an export. Each goes through the checked import; a refused one says why on
// the sandbox's screen and changes nothing.
TEST_F(GameSessionTest, DroppedAndWaitingCreationFilesComeInThroughTheCheckedImportOnly) {
    opt_.sandbox = true;
    GameSession session(opt_, SessionSetup{});
    Start(session);
    for (int i = 0; i < 5; ++i) session.Frame(1.0 / 60.0);
    SandboxWorld* world = Sandbox::Current(session.Engine());
    ASSERT_TRUE(world);
    auto* hud = session.Engine().Scenes().Active().FindObjectOfType<SandboxHud>();
    ASSERT_TRUE(hud);
    const std::filesystem::path data = engine::DataDir::Resolve().value();
    const std::filesystem::path folder = data / ("drop-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    };
    SandboxState build;
    build.objects.push_back({1, "Ragdoll#3", {0, 0, 0}, 30, false, {}, false, {}});
    build.objects.push_back({2, "Crate", {2, 0, 0}, 0, true, {}, false, {}});
    build.nextId = 3;
    const std::string good = Sandbox::LevelJson(build, "Dropped In", world->Catalogue());
    std::string outside = good;
    outside.replace(outside.find("\"Ragdoll\""), 9, "\"../../../etc/passwd\"");
    ASSERT_NE(outside, good);
    const struct {
        const char* what;
        std::string path;
        const char* says;  // empty: imported
    } drops[] = {
        {"a good creation", write("good.json", good), ""},
        {"a prefab outside the assets", write("outside.json", outside), "is not an asset name"},
        {"too large", write("huge.json", std::string(Sandbox::kMaxCreationBytes + 1, ' ')),
         "too large"},
        {"not JSON", write("junk.json", "\x89PNG\r\n"), "not readable"},
        {"a folder", folder.string(), "not a file"},
        {"nothing there", (folder / "gone.json").string(), "not a file"},
    };
    const size_t objects = world->ObjectCount();
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.what);
        const auto before = Sandbox::CreationStore(data).List().size();
        const std::string said = session.DropFile(drop.path);
        EXPECT_EQ(hud->Message(), said) << "shown on the sandbox's screen";
        const auto after = Sandbox::CreationStore(data).List().size();
        if (*drop.says == 0) {
            EXPECT_EQ(said.rfind("Imported good.json as dropped-in", 0), 0u) << said;
            EXPECT_EQ(after, before + 1);
        } else {
            EXPECT_EQ(said.rfind("Not imported: ", 0), 0u) << said;
            EXPECT_NE(said.find(drop.says), std::string::npos) << said;
            EXPECT_EQ(after, before) << "nothing written";
        }
        EXPECT_EQ(world->ObjectCount(), objects) << "the build stays";
    }

    // The imports folder: the good file comes in and moves aside, the refused one stays, a link
    // to a file elsewhere is passed over.
    const std::filesystem::path imports = Sandbox::ImportFolder(data);
    std::filesystem::create_directories(imports);
    std::filesystem::copy_file(folder / "good.json", imports / "a.json");
    std::filesystem::copy_file(folder / "outside.json", imports / "b.json");
    std::filesystem::create_symlink(folder / "good.json", imports / "c.json");
    const std::string said = Sandbox::ImportWaitingFiles(session.Engine());
    EXPECT_EQ(said.rfind("Imported 1 of 2 files; 1 refused. Not imported: b.json", 0), 0u) << said;
    EXPECT_TRUE(std::filesystem::exists(imports / "imported" / "a.json"));
    EXPECT_FALSE(std::filesystem::exists(imports / "a.json")) << "not brought in twice";
    EXPECT_TRUE(std::filesystem::exists(imports / "b.json"));
    EXPECT_TRUE(std::filesystem::is_symlink(imports / "c.json")) << "a link is never followed";

    // Export: a saved creation into the exports folder, its path said; no name reaches out.
    std::filesystem::path written;
    const std::string exported = Sandbox::ExportCreation("dropped-in", &written);
    EXPECT_EQ(written, Sandbox::ExportFolder(data) / "dropped-in.json") << exported;
    EXPECT_NE(exported.find(written.string()), std::string::npos) << exported;
    EXPECT_TRUE(std::filesystem::exists(written));
    for (const char* name : {"../prefs", "no-such-creation", ""})
        EXPECT_EQ(Sandbox::ExportCreation(name).rfind("Not exported: ", 0), 0u) << name;
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(imports);
    std::filesystem::remove_all(Sandbox::ExportFolder(data));
}

// A page opened with a creation in its address: the creation comes in through the checked
// import and the sandbox opens with it; a refused link opens the sandbox saying why, and
// nothing is saved.
TEST_F(GameSessionTest, ALinkedCreationOpensInTheSandboxAndARefusedOneSaysWhy) {
    GameSession session(opt_, SessionSetup{});
    Start(session);
    session.Frame(1.0 / 60.0);
    const std::filesystem::path data = engine::DataDir::Resolve().value();
    std::filesystem::remove(data / "sandbox_autosave.json");
    const std::vector<SandboxEntry> catalogue = Sandbox::BuildCatalogue(session.Engine().Assets());
    SandboxState build;
    build.objects.push_back({1, "Ragdoll#7", {1, 0, 0}, 90, false, {}, false, {}});
    build.objects.push_back({2, "Piano", {-2, 0, 1}, 0, false, {}, false, {}});
    build.nextId = 3;
    const std::string text = Sandbox::LevelJson(build, "Linked", catalogue);
    EXPECT_EQ(session.OpenLink("#level=2"), "") << "not the sandbox's: nothing happens";

    std::string bad = text;
    bad.replace(bad.find("\"Ragdoll\""), 9, "\"/etc/shadow\"");
    const auto before = Sandbox::CreationStore(data).List().size();
    const std::string refused = session.OpenLink("#" + Sandbox::LinkFragment(bad));
    EXPECT_EQ(refused.rfind("Not imported: the link: ", 0), 0u) << refused;
    for (int i = 0; i < 5; ++i) session.Frame(1.0 / 60.0);
    EXPECT_EQ(Sandbox::CreationStore(data).List().size(), before) << "nothing saved";
    SandboxWorld* world = Sandbox::Current(session.Engine());
    ASSERT_TRUE(world) << "the sandbox the link was meant for";
    EXPECT_EQ(world->ObjectCount(), 0u);
    auto* hud = session.Engine().Scenes().Active().FindObjectOfType<SandboxHud>();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->Message(), refused);

    const std::string said = session.OpenLink("#" + Sandbox::LinkFragment(text));
    EXPECT_EQ(said, "Imported the link as linked");
    for (int i = 0; i < 5; ++i) session.Frame(1.0 / 60.0);
    world = Sandbox::Current(session.Engine());
    ASSERT_TRUE(world);
    std::string why;
    EXPECT_TRUE(Sandbox::SameBuild(build, world->Capture(), 0.1f, &why)) << why;
    EXPECT_EQ(Sandbox::CreationStore(data).List().size(), before + 1);
    EXPECT_TRUE(world->Undo()) << "the build before is one undo away";
    EXPECT_EQ(world->ObjectCount(), 0u);
}

}  // namespace
