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
#include "engine/replay/ReplayRecorder.h"
#include "game/sandbox/SandboxMode.h"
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

}  // namespace
