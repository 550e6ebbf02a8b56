// The recorder's ring: it keeps the window of seconds it was built for, never more memory than
// it made at the start, drops whole groups from the oldest when full (what is left decodes),
// holds while paused, records colour changes and started sounds, and allocates nothing per frame.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/replay/ReplayPlayback.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

// Box i stands at x = i and at a height equal to the tick, so a decoded position tells which box
// and which frame it came from.
class ReplayRecorderTest : public testing_support::EngineFixture {
protected:
    // `n` boxes moving every frame.
    void Boxes(int n) {
        for (int i = 0; i < n; ++i) {
            engine::SceneObject* o = Create("Box");
            o->AddComponent<engine::MeshRenderer>();
            movers_.push_back(o);
        }
    }
    // Positions are set before the capture, so a new recorder's frame n holds height n. The tick
    // also advances while the recorder is paused, which lets tests see how much was cut.
    void Move(engine::ReplayRecorder& rec, int frames) {
        for (int f = 0; f < frames; ++f) {
            for (size_t i = 0; i < movers_.size(); ++i)
                movers_[i]->GetTransform().SetPosition(
                    {static_cast<float>(i), static_cast<float>(tick_), 0});
            ++tick_;
            rec.Capture(GetEngine().Scenes(), 1.0 / 60.0);
        }
    }
    std::vector<engine::SceneObject*> movers_;
    int tick_ = 0;
};

TEST_F(ReplayRecorderTest, KeepsTheWindowAndDecodesTheOldestFrameLeft) {
    Boxes(3);
    engine::ReplayRecorder rec({.seconds = 2, .keyframeEvery = 10});
    Move(rec, 600);
    // Whole groups go: between the window and the window plus one group.
    EXPECT_GE(rec.Duration(), 2.f - 1e-4f);
    // Frames are dropped a group at a time, so up to one group of 10 frames, 10/60 s, may remain
    // beyond the 2 s.
    EXPECT_LE(rec.Duration(), 2.f + 10 / 60.f + 1e-4f);
    engine::ReplayReader reader(rec);
    ASSERT_TRUE(reader.Read(0));
    ASSERT_EQ(reader.Items().size(), 3u);
    // The heights run from 0 to 599, so the oldest frame left has the number of dropped frames as
    // its height: with 125 frames left it would be 475.
    const float expected = static_cast<float>(600 - rec.FrameCount());
    EXPECT_EQ(reader.Items()[2].pose.position, (engine::Vec3{2, expected, 0}));
    ASSERT_TRUE(reader.Read(rec.FrameCount() - 1));
    EXPECT_EQ(reader.Items()[1].pose.position, (engine::Vec3{1, 599, 0}));
}

TEST_F(ReplayRecorderTest, AFullRingDropsTheOldestAndStaysWithinItsMemory) {
    Boxes(50);
    engine::ReplayRecorder rec({.ringBytes = 64 * 1024, .maxItems = 64, .keyframeEvery = 5});
    // Read before the first capture, so equality after 400 frames shows that recording did not
    // grow it.
    const size_t memory = rec.MemoryBytes();
    Move(rec, 400);
    EXPECT_LE(rec.UsedBytes(), size_t{64 * 1024});
    EXPECT_EQ(rec.MemoryBytes(), memory);
    EXPECT_LT(rec.Duration(), 12.f) << "the ring, not the window, limits it";
    EXPECT_GT(rec.FrameCount(), 5);
    engine::ReplayReader reader(rec);
    // All remaining frames are decoded in order, not just the ends, so a group cut in half would
    // show up.
    for (int i = 0; i < rec.FrameCount(); ++i) {
        ASSERT_TRUE(reader.Read(i));
        ASSERT_EQ(reader.Items().size(), 50u);
        EXPECT_EQ(reader.Items()[7].pose.position.y,
                  static_cast<float>(400 - rec.FrameCount() + i));
    }
}

TEST_F(ReplayRecorderTest, TooManyItemsAreLeftOutAndCounted) {
    Boxes(10);
    engine::ReplayRecorder rec({.maxItems = 4});
    Move(rec, 3);
    engine::ReplayReader reader(rec);
    ASSERT_TRUE(reader.Read(2));
    EXPECT_EQ(reader.Items().size(), 4u);
    // Ten boxes against room for four leave out 6 a frame, and 6 x 3 frames = 18.
    EXPECT_EQ(rec.Dropped(), 18u);
}

TEST_F(ReplayRecorderTest, PausedFramesAreNotRecordedAndTheirTimeIsCut) {
    Boxes(1);
    engine::ReplayRecorder rec;
    Move(rec, 30);
    rec.Pause(true);
    Move(rec, 100);
    rec.Pause(false);
    Move(rec, 30);
    EXPECT_EQ(rec.FrameCount(), 60);
    // Sixty frames have 59 steps between them, and the step across the pause counts as one like
    // the others.
    EXPECT_NEAR(rec.Duration(), 59 / 60.f, 1e-4);
    engine::ReplayReader reader(rec);
    ASSERT_TRUE(reader.Read(30));
    // Frames 0 to 29 came before the pause. The 100 held ticks moved the box on, so the next
    // recorded height is 30 + 100.
    EXPECT_EQ(reader.Items()[0].pose.position.y, 130.f);
}

TEST_F(ReplayRecorderTest, ColourChangesShowFromTheirFrameAndAppearingItemsJoin) {
    Boxes(1);
    auto* r = movers_[0]->GetComponent<engine::MeshRenderer>();
    // With a key frame every 100 frames, the 30 recorded here share one group, so the colour
    // change and the joining and leaving box must come through the frames between key frames.
    engine::ReplayRecorder rec({.keyframeEvery = 100});
    Move(rec, 10);
    r->tint = engine::Color::Red();
    Boxes(1);
    Move(rec, 10);
    movers_[1]->SetActive(false);
    // The hidden box also leaves the list, so Move no longer touches it; frames 20 to 29 hold one
    // item.
    movers_.pop_back();
    Move(rec, 10);
    engine::ReplayReader reader(rec);
    ASSERT_TRUE(reader.Read(9));
    EXPECT_EQ(reader.Items().size(), 1u);
    EXPECT_EQ(reader.Items()[0].look.color, engine::Color::White());
    ASSERT_TRUE(reader.Read(10));
    EXPECT_EQ(reader.Items().size(), 2u);
    EXPECT_EQ(reader.Items()[0].look.color, engine::Color::Red());
    ASSERT_TRUE(reader.Read(20));
    EXPECT_EQ(reader.Items().size(), 1u);
    // Read out of order, from the key frame.
    engine::ReplayReader jump(rec);
    ASSERT_TRUE(jump.Read(15));
    EXPECT_EQ(jump.Items()[0].look.color, engine::Color::Red());
    // The second box joined at frame 10 but moves by the shared tick, so its height at frame 15 is
    // 15.
    EXPECT_EQ(jump.Items()[1].pose.position.y, 15.f);
}

TEST_F(ReplayRecorderTest, StartedSoundsAreRecordedWithTheirFrame) {
    auto asset = std::make_unique<engine::AudioClip>();
    asset->SetSamples(std::vector<float>(4800, 0.1f), 48000);
    engine::SceneObject* o = Create("Speaker");
    auto* source = o->AddComponent<engine::AudioSource>();
    // The source gets a bare pointer while the test owns the clip. The clip is destroyed at the
    // end of the body, before the fixture, so ShutDown is called first.
    source->clip = asset.get();
    source->pitch = 1.5f;
    Frames(5);
    source->Play();
    Frames(1);
    // This is the engine's own recorder, filled by Frames and not by Move.
    const engine::ReplayRecorder& rec = GetEngine().Replay();
    engine::ReplayReader reader(rec);
    std::vector<engine::ReplaySound> sounds;
    // Play was called before the last frame only, so the frame before it must be silent.
    reader.Sounds(rec.FrameCount() - 2, sounds);
    EXPECT_TRUE(sounds.empty());
    reader.Sounds(rec.FrameCount() - 1, sounds);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].Clip(), asset.get());
    EXPECT_EQ(sounds[0].pitch, 1.5f);
    ShutDown();
}

TEST_F(ReplayRecorderTest, DeathsAreMarkedAtTheirFrameAndJumpedToFromASecondBefore) {
    Boxes(1);
    engine::ReplayRecorder rec({.seconds = 3, .keyframeEvery = 10});
    // Moves until the tick reaches the given number and then marks, so the numbers must not go
    // backwards. The tick counts held frames too.
    auto markAt = [&](int frame) {
        Move(rec, frame - tick_);
        rec.MarkDeath();
        rec.MarkDeath();  // two in one frame: one mark
    };
    markAt(30);   // 0.5 s in: dropped with the oldest frames below
    markAt(150);  // 2.5 s
    Move(rec, 1);
    rec.MarkDeath();  // a screen comes up in the same frame: the mark goes with the held frame
    rec.Pause(true);
    rec.MarkDeath();  // held: not recorded
    // These ten held frames take the tick from 151 to 161 without recording anything.
    Move(rec, 10);
    rec.Pause(false);
    markAt(250);
    Move(rec, 30);
    engine::ReplayPlayback p(rec);
    const float first = rec.FrameTime(0);
    ASSERT_EQ(p.Deaths().size(), 2u) << "the first mark went with its frames";
    // The tick ends at 280, of which 270 frames were captured.
    const int captured = tick_ - 10;
    // The time cut from the front, in recorded seconds. With 185 frames left, say, 85 were
    // dropped, so the first second and a half or so is gone and the mark at 2.5 s now lies near
    // 1.08 s.
    const float oldest = static_cast<float>(captured - rec.FrameCount()) / 60.f;
    EXPECT_NEAR(p.Deaths()[0], 150 / 60.f - oldest, 1e-3f);
    // The marks are 250 - 150 = 100 ticks apart, less the 10 held ones.
    EXPECT_NEAR(p.Deaths()[1] - p.Deaths()[0], 90 / 60.f, 1e-3f) << "held frames cut out";
    EXPECT_EQ(first, 0.f);
    p.JumpToDeath(1);
    EXPECT_NEAR(p.Time(), p.Deaths()[1] - engine::ReplayPlayback::kBeforeDeath, 1e-3f);
    EXPECT_EQ(p.Frame().Current(), rec.FrameAt(p.Time()));
    p.JumpToDeath(0);
    EXPECT_NEAR(p.Time(), std::max(p.Deaths()[0] - 1.f, 0.f), 1e-3f);
    const float before = p.Time();
    // Two marks have indices 0 and 1. An index outside them leaves the time alone.
    p.JumpToDeath(2);  // no such mark
    p.JumpToDeath(-1);
    EXPECT_EQ(p.Time(), before);
    // Clearing drops the marks along with the frames, so they do not appear over the new
    // recording.
    rec.Clear();
    Move(rec, 5);
    engine::ReplayPlayback fresh(rec);
    EXPECT_TRUE(fresh.Deaths().empty());
}

TEST_F(ReplayRecorderTest, OneShotVoicesMixThroughTheLimiterAtTheirPitch) {
    engine::AudioClip clip;
    clip.SetSamples(std::vector<float>(48000 / 10, 1.f), 48000);  // 0.1 s of full scale
    engine::AudioMixer mixer;
    // The clip has 4800 samples; at pitch 2 they are used up in 2400 output frames.
    mixer.PlayShot(&clip, 1, 2, 0);  // an octave up: over in 0.05 s
    mixer.PlayShot(&clip, 1, 1, -1);
    mixer.PlayShot(&clip, 1, 0, 0);  // held for ever: not started
    mixer.PlayShot(nullptr, 1, 1, 0);
    EXPECT_EQ(mixer.ShotCount(), 2);
    std::vector<float> out(2 * 4800);
    // 2500 frames lie past the end of the fast voice at 2400 but short of the other's 4800, so
    // exactly one is left.
    mixer.Render(out.data(), 2500, 1);
    EXPECT_EQ(mixer.ShotCount(), 1) << "the octave-up voice ended after half the clip";
    float peak = 0;
    // Two full-scale voices overlap at first, so the peak is checked over the mixed output, where
    // the limiter must hold it down.
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, engine::AudioMixer::kCeiling);
    // The samples are interleaved, left then right. Frame 2450 comes after the fast voice has
    // ended, so only the left-panned one can be heard there.
    EXPECT_GT(out[2 * 2450], 0.3f) << "the left-panned voice still plays on the left";
    EXPECT_EQ(out[2 * 2450 + 1], 0.f) << "and not on the right";
    // The remaining voice needs 2300 more frames, so 4800 finish it.
    mixer.Render(out.data(), 4800, 1);
    EXPECT_EQ(mixer.ShotCount(), 0);
}

TEST_F(ReplayRecorderTest, RecordingAllocatesNothingOnceWarm) {
    Boxes(40);
    engine::ReplayRecorder rec({.ringBytes = 256 * 1024});
    Move(rec, 200);  // the ring has wrapped
    // Counting starts after the ring has wrapped, so the measured frames include dropping old
    // groups as well as writing new ones.
    const engine::AllocationScope scope;
    Move(rec, 300);
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
