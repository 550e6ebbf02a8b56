// Replay mode's controls as a player uses them: the death marks stand on the scrub bar where the
// deaths are and a tap on one jumps to a second before it, the speed buttons light the speed in
// use, a drag off the controls turns the free camera, and the export clock gives every frame of
// the replay with its share of sound and leaves the replay where it stood.
#include <gtest/gtest.h>

#include "app/session/ReplayScreen.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

class ReplayScreenTest : public testing_support::EngineFixture {
protected:
    // Four seconds of a box moving, deaths 1 s and 3.5 s in.
    void Record() {
        engine::SceneObject* box = Create("Box");
        box->AddComponent<engine::MeshRenderer>();
        GetEngine().Replay().Clear();
        for (int f = 0; f < 240; ++f) {
            box->GetTransform().SetPosition({static_cast<float>(f) * 0.02f, 0, 0});
            if (f == 60 || f == 210) GetEngine().Replay().MarkDeath();
            Frames(1);
        }
    }
    const ReplayScreen::Button& ButtonFor(ReplayScreen& s, ReplayScreen::Action a) {
        for (const ReplayScreen::Button& b : s.Buttons())
            if (b.action == a) return b;
        ADD_FAILURE() << "no button " << a;
        return s.Buttons().front();
    }
    void Tap(ReplayScreen& s, float x, float y) {
        s.PointerDown(x, y);
        s.PointerUp();
    }
};

TEST_F(ReplayScreenTest, DeathMarksStandWhereTheDeathsAreAndATapJumpsBeforeOne) {
    Record();
    ReplayScreen s(GetEngine().Replay(), nullptr, 1);
    s.Layout(540, 960);
    const std::vector<float>& deaths = s.Playback().Deaths();
    ASSERT_EQ(deaths.size(), 2u);
    ASSERT_EQ(s.MarkX().size(), 2u);
    const ReplayScreen::Rect bar = s.Scrub();
    const float d = s.Playback().Duration();
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(s.MarkX()[i], bar.x + bar.w * deaths[i] / d, 0.5f);
    // A finger a little off the second mark, above the track.
    Tap(s, s.MarkX()[1] + 4, bar.y + bar.h * 1.6f);
    EXPECT_NEAR(s.Playback().Time(), deaths[1] - 1, 1e-3f);
    Tap(s, s.MarkX()[0], bar.y + bar.h * 1.6f);
    EXPECT_NEAR(s.Playback().Time(), std::max(deaths[0] - 1, 0.f), 1e-3f);
    // On the track itself a press scrubs, marks or not.
    Tap(s, bar.x + bar.w * 0.5f, bar.y + bar.h * 0.5f);
    EXPECT_NEAR(s.Playback().Time(), d * 0.5f, 1e-3f);
    EXPECT_FALSE(s.Playback().FreeCamera());
}

TEST_F(ReplayScreenTest, SpeedsPauseTheFreeCameraAndBackKeepTheirBehaviour) {
    Record();
    ReplayScreen s(GetEngine().Replay(), nullptr, 1);
    s.Layout(540, 960);
    const ReplayScreen::Button quarter = ButtonFor(s, ReplayScreen::kQuarter);
    Tap(s, quarter.x + 2, quarter.y + 2);
    s.Layout(540, 960);
    EXPECT_EQ(s.Playback().Speed(), 0.25f);
    EXPECT_TRUE(ButtonFor(s, ReplayScreen::kQuarter).on);
    EXPECT_FALSE(ButtonFor(s, ReplayScreen::kFull).on);
    s.Advance(1);
    EXPECT_NEAR(s.Playback().Time(), 0.25f, 1e-3f);
    const ReplayScreen::Button pause = ButtonFor(s, ReplayScreen::kPause);
    Tap(s, pause.x + 2, pause.y + 2);
    s.Advance(1);
    EXPECT_NEAR(s.Playback().Time(), 0.25f, 1e-3f) << "paused";
    s.Layout(540, 960);
    EXPECT_STREQ(ButtonFor(s, ReplayScreen::kPause).label, "Play");
    // A drag in the picture orbits.
    s.PointerDown(270, 600);
    s.PointerMove(330, 620);
    s.PointerUp();
    EXPECT_TRUE(s.Playback().FreeCamera());
    s.Layout(540, 960);
    const ReplayScreen::Button level = ButtonFor(s, ReplayScreen::kLevelCamera);
    Tap(s, level.x + 2, level.y + 2);
    EXPECT_FALSE(s.Playback().FreeCamera());
    const ReplayScreen::Button save = ButtonFor(s, ReplayScreen::kSaveVideo);
    Tap(s, save.x + 2, save.y + 2);
    EXPECT_TRUE(s.TakeExportRequest());
    EXPECT_FALSE(s.TakeExportRequest());
    EXPECT_FALSE(s.Finished());
    const ReplayScreen::Button back = ButtonFor(s, ReplayScreen::kBack);
    Tap(s, back.x + 2, back.y + 2);
    EXPECT_TRUE(s.Finished());
}

TEST_F(ReplayScreenTest, TheExportClockGivesEveryFrameWithItsSoundAndPutsTheReplayBack) {
    Record();
    ReplayScreen s(GetEngine().Replay(), nullptr, 1);
    s.Playback().SetSpeed(0.5f);
    s.Playback().Seek(0.3f);
    s.Playback().SetPaused(true);
    const float stood = s.Playback().Time();
    std::vector<float> sound;
    long samples = 0;
    int frames = 0;
    {
        ReplayExportClock clock(s.Playback(), 30);
        EXPECT_EQ(s.Playback().Time(), 0.f) << "from the start";
        while (clock.Next(sound)) {
            samples += static_cast<long>(sound.size() / 2);
            ++frames;
        }
        EXPECT_FLOAT_EQ(clock.Progress(), 1.f);
        EXPECT_FALSE(clock.Next(sound));
    }
    const float d = s.Playback().Duration();
    EXPECT_NEAR(frames, d / 0.5f * 30 + 1, 1.5) << "the replay at half speed, 30 a second";
    EXPECT_EQ(samples, frames * 1600L);
    EXPECT_NEAR(s.Playback().Time(), stood, 1e-3f);
    EXPECT_TRUE(s.Playback().Paused());
}

}  // namespace
