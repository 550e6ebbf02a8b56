// The replay's buttons: the HUD's appears once a ragdoll has died, the level complete screen has
// one too, and either asks the front end for the replay. Every screen that covers the game (menus,
// the level complete screen, the boss offer) holds the recording, so the kill is still there
// however long the player stays; a won level's replay stays on the next level's HUD until that
// level is touched. Deaths are marked in the recording.
#include "engine/platform/Screen.h"
#include "engine/replay/ReplayPlayback.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/ui/EventSystem.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

class ReplayButtonTest : public testing_support::ScreensFixture {
protected:
    engine::ReplayRecorder& Rec() { return GetEngine().Replay(); }
    /// A press and release on the level itself, away from every button.
    void TouchLevel() {
        const engine::Vec2 at{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.45f};
        GetEngine().GetInput().InjectPointerMove(at);
        Frames(1);
        ASSERT_FALSE(engine::EventSystem::IsPointerOverGameObject()) << "the press hits a widget";
        GetEngine().GetInput().InjectPointerDown(at);
        Frames(1);
        GetEngine().GetInput().InjectPointerUp(at);
        Frames(1);
    }
    /// Plays level 1 for a second, then every ragdoll dies.
    void WinLevelOne() {
        StartAt(1);
        Seconds(1);
        KillAll();
        Frames(1);
    }
    /// The recorded deaths, and the recording's length.
    std::vector<float> Deaths(float* duration = nullptr) {
        engine::ReplayPlayback p(Rec());
        if (duration) *duration = p.Duration();
        return p.Deaths();
    }
};

TEST_F(ReplayButtonTest, TheHudAndTheWinScreenAskForTheReplayAfterADeath) {
    StartAt(1);
    EXPECT_EQ(ShownButton("BtnReplay"), nullptr) << "nothing to watch before a death";
    KillAll();
    Frames(1);
    ASSERT_TRUE(Click("BtnReplay"));
    EXPECT_TRUE(Rec().TakePlaybackRequest());
    EXPECT_FALSE(Rec().TakePlaybackRequest()) << "one request per press";
    Seconds(2.2);
    ASSERT_TRUE(Shown("Win"));
    ASSERT_TRUE(Click("BtnReplay"));
    EXPECT_TRUE(Rec().TakePlaybackRequest());
}

TEST_F(ReplayButtonTest, TwentySecondsOnTheCompleteScreenKeepTheKill) {
    WinLevelOne();
    Seconds(2.2);
    ASSERT_TRUE(Shown("Win"));
    EXPECT_TRUE(Rec().Paused());
    const int frames = Rec().FrameCount();
    Seconds(20);
    EXPECT_EQ(Rec().FrameCount(), frames) << "nothing recorded under the complete screen";
    float duration = 0;
    const std::vector<float> deaths = Deaths(&duration);
    ASSERT_EQ(deaths.size(), 1u) << "the kill is in the replay";
    // The recording ends when the screen came up, 1.5 or 2 seconds after the death.
    EXPECT_GE(duration - deaths[0], 1.4f);
    EXPECT_LE(duration - deaths[0], 2.2f);
    EXPECT_GE(deaths[0], 0.9f) << "with the second of play before it";
}

TEST_F(ReplayButtonTest, TheBossOfferHoldsTheRecording) {
    RemoteConfig::BossLevel_StartLevel = 5;
    GlobalPrefs::FirstTimeBossLevel(7);  // not the free one: the offer shows
    StartAt(5);
    ASSERT_TRUE(Shown("BossOffer"));
    EXPECT_TRUE(Rec().Paused());
    const int frames = Rec().FrameCount();
    Seconds(2);
    EXPECT_EQ(Rec().FrameCount(), frames);
}

TEST_F(ReplayButtonTest, AScreenClosingOverAnotherDoesNotRestartRecording) {
    engine::ReplayRecorder& rec = Rec();
    rec.Pause(true);
    rec.Pause(true);
    rec.Pause(false);
    EXPECT_TRUE(rec.Paused()) << "one holder is still up";
    rec.Pause(false);
    EXPECT_FALSE(rec.Paused());
    rec.Pause(false);
    rec.Pause(true);
    EXPECT_TRUE(rec.Paused()) << "an extra release does not cancel the next hold";
    rec.Pause(false);
}

// Online (the complete screen's continue) and offline (no complete screen: the next level loads
// two seconds after the last death), the next level's HUD keeps the won level's replay until
// the level is touched.
TEST_F(ReplayButtonTest, TheWonReplayWaitsOnTheNextLevelUntilItIsTouched) {
    for (const bool completeScreen : {true, false}) {
        SCOPED_TRACE(completeScreen ? "complete screen" : "offline");
        RemoteConfig::enableLevelComplete = completeScreen;
        WinLevelOne();
        Seconds(2.2);
        if (completeScreen) {
            ASSERT_TRUE(Click("BtnContinue"));
        }
        Frames(2);
        ASSERT_EQ(GlobalPrefs::CurrentLevel(), 1) << "level 2 is loaded";
        ASSERT_NE(ShownButton("BtnReplay"), nullptr) << "the won level's replay is offered";
        const int frames = Rec().FrameCount();
        Seconds(15);
        EXPECT_EQ(Rec().FrameCount(), frames) << "level 2 untouched records nothing";
        ASSERT_EQ(Deaths().size(), 1u);
        ASSERT_TRUE(Click("BtnReplay")) << "a press on the button is not a touch of the level";
        EXPECT_TRUE(Rec().TakePlaybackRequest());
        EXPECT_EQ(Rec().FrameCount(), frames);

        TouchLevel();
        EXPECT_EQ(ShownButton("BtnReplay"), nullptr) << "gone once the level is touched";
        EXPECT_FALSE(Rec().Paused());
        Frames(30);
        EXPECT_TRUE(Deaths().empty()) << "a fresh recording of level 2";
        EXPECT_LE(Rec().Duration(), 0.6f);
        GlobalPrefs::CurrentLevel(0);
    }
}

TEST_F(ReplayButtonTest, ARestartAfterADeathStartsWithoutTheButton) {
    // The first level with two ragdolls: one dies, the level goes on.
    Level* level = nullptr;
    for (int n = 1; n <= 10 && !(level && level->playerRagdolls.size() > 1); ++n) {
        StartAt(n);
        level = CurrentLevel();
    }
    ASSERT_NE(level, nullptr);
    ASSERT_GT(level->playerRagdolls.size(), 1u) << "no level with two ragdolls";
    level->playerRagdolls[0].Get()->JointBroken();
    Frames(1);
    ASSERT_NE(ShownButton("BtnReplay"), nullptr);
    ASSERT_TRUE(Click("BtnRestart"));
    Frames(2);
    EXPECT_EQ(ShownButton("BtnReplay"), nullptr) << "only a won level's replay carries over";
    EXPECT_FALSE(Rec().Paused());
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
