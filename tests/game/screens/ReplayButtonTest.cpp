// The replay's buttons: the HUD's appears once a ragdoll has died and is gone in the next level,
// the level complete screen has one too, and either asks the front end for the replay; menus
// that cover the game hold the recording while they are up.
#include "engine/replay/ReplayRecorder.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

class ReplayButtonTest : public testing_support::ScreensFixture {};

TEST_F(ReplayButtonTest, TheHudAndTheWinScreenAskForTheReplayAfterADeath) {
    StartAt(1);
    engine::ReplayRecorder& rec = GetEngine().Replay();
    EXPECT_EQ(ShownButton("BtnReplay"), nullptr) << "nothing to watch before a death";
    KillAll();
    Frames(1);
    ASSERT_TRUE(Click("BtnReplay"));
    EXPECT_TRUE(rec.TakePlaybackRequest());
    EXPECT_FALSE(rec.TakePlaybackRequest()) << "one request per press";
    Seconds(2.2);
    ASSERT_TRUE(Shown("Win"));
    ASSERT_TRUE(Click("BtnReplay"));
    EXPECT_TRUE(rec.TakePlaybackRequest());
    ASSERT_TRUE(Click("BtnContinue"));
    Frames(2);
    EXPECT_EQ(ShownButton("BtnReplay"), nullptr) << "the next level starts without it";
}

TEST_F(ReplayButtonTest, SettingsHoldTheRecordingWhileOpen) {
    StartAt(1);
    engine::ReplayRecorder& rec = GetEngine().Replay();
    Frames(10);
    ASSERT_TRUE(Click("BtnSettings"));
    EXPECT_TRUE(rec.Paused());
    const int frames = rec.FrameCount();
    Frames(30);
    EXPECT_EQ(rec.FrameCount(), frames);
    ASSERT_TRUE(Click("BtnClose"));
    EXPECT_FALSE(rec.Paused());
    Frames(5);
    EXPECT_GT(rec.FrameCount(), frames);
}

}  // namespace
