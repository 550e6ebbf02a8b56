// The replay of a level in play: every frame's recorded poses and camera are exactly what the
// simulation drew at that time, and watching the recording (any speed, pause, scrubbing, the free
// camera) changes nothing of the game: bodies, time, routines, tweens, the store.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/replay/ReplayPlayback.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/store/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"
#include "tests/support/GameSceneFixture.h"

namespace {

using Kestrelan::Tools::GlobalPrefs;

// What the scene drew in one frame, read from the renderers themselves.
struct Truth {
    // Mesh renderers come first, in registry order, then the bone-carried parts of the skinned
    // ones. The tests match item k here with item k of the recording, so changing the order in
    // Observe breaks them even when all the poses are right.
    std::vector<engine::ReplayItem> items;
    engine::Vec3 cameraPosition;
    engine::Quat cameraRotation;
};

// Compares raw bytes, which is stricter than float equality: 0.0 and -0.0 count as different, and
// no rounding is forgiven. Both pointers must have n readable bytes.
bool Bits(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

class LevelReplayTest : public testing_support::GameSceneFixture {
protected:
    // The tests count the frames from the load on.
    void SetUp() override { LoadGameLevel(0, 0); }
    Truth Observe() {
        Truth t;
        auto& scenes = GetEngine().Scenes();
        // A renderer can still be registered while it is being destroyed or belongs to another
        // scene; those are left out so that the list holds what this frame shows.
        auto drawn = [&](const engine::Component* c) {
            const engine::Scene* s = c->Owner()->GetScene();
            return !c->IsDestroying() && (s == &scenes.Active() || s == &scenes.Persistent());
        };
        for (engine::MeshRenderer* r : engine::Registry<engine::MeshRenderer>::All())
            if (drawn(r)) {
                const engine::Transform& tr = r->GetTransform();
                // The look starts empty and gets just its mesh, so the mesh is the one part of the
                // look these tests can compare.
                t.items.push_back({{tr.Position(), tr.Rotation()}, tr.LossyScale(), {}});
                t.items.back().look.mesh = r->mesh;
            }
        // A skinned renderer adds one item per part, posed by the part's bone. A part whose bone
        // handle is empty or whose bone is inactive adds nothing, which keeps the item count in
        // step with the recording.
        for (engine::SkinnedMeshRenderer* r : engine::Registry<engine::SkinnedMeshRenderer>::All())
            if (drawn(r))
                for (const auto& part : r->parts)
                    if (engine::Transform* b = part.bone.Get();
                        b && b->Owner()->ActiveInHierarchy()) {
                        t.items.push_back({{b->Position(), b->Rotation()}, b->LossyScale(), {}});
                        t.items.back().look.mesh = part.mesh;
                    }
        if (engine::Camera* c = engine::Camera::Main()) {
            t.cameraPosition = c->GetTransform().Position();
            t.cameraRotation = c->GetTransform().Rotation();
        }
        return t;
    }
    // Frames of play with the first ragdoll dragged across the screen and dropped, observed.
    std::map<double, Truth> Play(int frames) {
        // Keyed by the exact game time, as a double. The tests look frames up with the recorder's
        // GameTime, so both must hold the identical value and not merely a close one.
        std::map<double, Truth> truth;
        engine::Input& input = GetEngine().GetInput();
        for (int i = 0; i < frames; ++i) {
            // The press comes at frame 60, 139 moves of (3, 2) follow in frames 61 to 199, and the
            // release at frame 200. The moves add up to (417, 278), so the drag heads from (270,
            // 300) towards (687, 578). A caller needs more than 200 frames to see the drop.
            if (i == 60) input.InjectPointerDown({270, 300});
            if (i > 60 && i < 200)
                input.InjectPointerMove(engine::Input::MousePosition() + engine::Vec2{3, 2});
            if (i == 200) input.InjectPointerUp(engine::Input::MousePosition());
            Frames(1);
            // Read after the frame has run, so the time and the poses belong to the same frame.
            truth[engine::Time::Now()] = Observe();
        }
        return truth;
    }
    // The state a replay must not touch.
    struct GameState {
        std::vector<engine::Vec3> bodies;
        std::vector<engine::Quat> turns;
        float timeScale, time;
        long frame;
        size_t routines, tweens;
        int level;
        bool operator==(const GameState& o) const {
            // The sizes are compared first because the byte comparisons take their length from
            // this side and would read past the end of a shorter list. Checking bodies is enough:
            // Snapshot fills bodies and turns in the same loop.
            return bodies.size() == o.bodies.size() &&
                   Bits(bodies.data(), o.bodies.data(), bodies.size() * sizeof(engine::Vec3)) &&
                   Bits(turns.data(), o.turns.data(), turns.size() * sizeof(engine::Quat)) &&
                   timeScale == o.timeScale && time == o.time && frame == o.frame &&
                   routines == o.routines && tweens == o.tweens && level == o.level;
        }
    };
    GameState Snapshot() {
        GameState s;
        for (engine::RigidBody* b : ActiveScene().FindObjectsOfType<engine::RigidBody>()) {
            s.bodies.push_back(b->GetTransform().Position());
            s.turns.push_back(b->GetTransform().Rotation());
        }
        s.timeScale = engine::Time::TimeScale();
        s.time = static_cast<float>(engine::Time::Now());
        s.frame = engine::Time::FrameCount();
        s.routines = GetEngine().Routines().Count();
        s.tweens = GetEngine().Tweens().Count();
        s.level = static_cast<int>(GlobalPrefs::CurrentLevel());
        return s;
    }
};

TEST_F(LevelReplayTest, EveryRecordedPoseIsExactlyWhatTheSimulationDrew) {
    const std::map<double, Truth> truth = Play(600);
    const engine::ReplayRecorder& rec = GetEngine().Replay();
    ASSERT_GE(rec.FrameCount(), 590);
    // The duration counts the gaps between frames and not the frames: 600 recorded frames last 599
    // / 60, about 9.98 seconds.
    EXPECT_NEAR(rec.Duration(), (rec.FrameCount() - 1) / 60.0, 1e-3);
    engine::ReplayReader reader(rec);
    int moved = 0;
    for (int i = 0; i < rec.FrameCount(); ++i) {
        ASSERT_TRUE(reader.Read(i));
        auto found = truth.find(rec.GameTime(i));
        ASSERT_NE(found, truth.end()) << "frame " << i;
        const Truth& t = found->second;
        // The sizes must agree before the loop below indexes both lists with the same k.
        ASSERT_EQ(reader.Items().size(), t.items.size()) << "frame " << i;
        for (size_t k = 0; k < t.items.size(); ++k) {
            const engine::ReplayItem& got = reader.Items()[k];
            ASSERT_TRUE(Bits(&got.pose, &t.items[k].pose, sizeof(engine::ReplayPose)))
                << "frame " << i << " item " << k;
            ASSERT_TRUE(Bits(&got.scale, &t.items[k].scale, sizeof(engine::Vec3)))
                << "frame " << i << " item " << k;
            ASSERT_EQ(got.look.mesh, t.items[k].look.mesh);
        }
        EXPECT_TRUE(Bits(&reader.Camera().position, &t.cameraPosition, sizeof(engine::Vec3)))
            << "frame " << i;
        EXPECT_TRUE(Bits(&reader.Camera().rotation, &t.cameraRotation, sizeof(engine::Quat)))
            << "frame " << i;
        // Compares the last item with its pose in the earliest observed frame. Without this count,
        // a scene in which nothing ever moved would pass all the checks above.
        if (i > 0 && !Bits(&reader.Items().back().pose, &truth.begin()->second.items.back().pose,
                           sizeof(engine::ReplayPose)))
            ++moved;
    }
    EXPECT_GT(moved, 0) << "the recording shows things moving";
    // Jumping back and forth decodes the same frames as reading in order.
    engine::ReplayReader jumper(rec);
    // Mixes a jump to the end, long jumps both ways and single steps backwards (31, 30, 29), so a
    // reader that relied on having just decoded the previous frame would give wrong poses here.
    for (int i : {rec.FrameCount() - 1, 3, 347, 31, 30, 29, 0, 598}) {
        ASSERT_TRUE(jumper.Read(i));
        const Truth& t = truth.at(rec.GameTime(i));
        ASSERT_EQ(jumper.Items().size(), t.items.size());
        for (size_t k = 0; k < t.items.size(); ++k)
            ASSERT_TRUE(Bits(&jumper.Items()[k].pose, &t.items[k].pose, sizeof(engine::ReplayPose)))
                << i;
    }
}

TEST_F(LevelReplayTest, WatchingTheReplayLeavesTheGameAsItWas) {
    Play(300);
    engine::Prefs::SetInt("ReplaySentinel", 7);
    // Taken before the playback is constructed, so that side effects of its constructor would show
    // up as well.
    const GameState before = Snapshot();
    engine::ReplayPlayback playback(GetEngine().Replay());
    // Each speed gets 120 steps of 1/60, two seconds of watching. That covers 2 + 1 + 0.5 = 3.5
    // recorded seconds, still inside the roughly 5 seconds that 300 frames give.
    for (float speed : {1.f, 0.5f, 0.25f}) {
        playback.SetSpeed(speed);
        for (int i = 0; i < 120; ++i) playback.Advance(1.0 / 60.0);
    }
    playback.SetPaused(true);
    playback.Advance(1);
    playback.Orbit(40, 10);
    playback.Zoom(0.5f);
    playback.Seek(0.1f);
    playback.SetPaused(false);
    playback.SetSpeed(1);
    // The seek went back to a tenth of the recording, about 0.5 seconds in. These 900 steps are 15
    // seconds at full speed, far more than what remains, so the end is reached.
    for (int i = 0; i < 900; ++i) playback.Advance(1.0 / 60.0);
    EXPECT_TRUE(playback.AtEnd());
    playback.UseLevelCamera();
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(engine::Prefs::GetInt("ReplaySentinel"), 7);
    // And the game goes on from there exactly as it would have.
    Frames(1);
    EXPECT_EQ(engine::Time::FrameCount(), before.frame + 1);
}

TEST_F(LevelReplayTest, PlaybackClockFollowsSpeedPauseAndSeek) {
    Play(240);
    engine::ReplayPlayback p(GetEngine().Replay());
    const float d = p.Duration();
    // 240 frames span about 239 / 60 = 3.98 seconds, which leaves room for the steps below to stay
    // clear of the end.
    ASSERT_GT(d, 3.9f);
    p.SetSpeed(0.25f);
    p.Advance(1);
    EXPECT_NEAR(p.Time(), 0.25f, 1e-5);
    // A new speed applies from here on and does not rescale what has been played: 0.25 from the
    // first second plus 0.5 from this one gives 0.75.
    p.SetSpeed(0.5f);
    p.Advance(1);
    EXPECT_NEAR(p.Time(), 0.75f, 1e-5);
    p.SetPaused(true);
    p.Advance(1);
    EXPECT_NEAR(p.Time(), 0.75f, 1e-5);
    // Seek takes a fraction of the duration, not seconds: 0.5 lands near 1.99 of 3.98. The frame
    // shown must follow at once, although playback is still paused.
    p.Seek(0.5f);
    EXPECT_NEAR(p.Time(), d * 0.5f, 1e-5);
    EXPECT_EQ(p.Frame().Current(), GetEngine().Replay().FrameAt(d * 0.5f));
    p.SetPaused(false);
    p.SetSpeed(4);  // clamped to full speed
    EXPECT_EQ(p.Speed(), 1.f);
    // Far more than is left: the clock has to stop at the end and pause itself.
    p.Advance(100);
    EXPECT_TRUE(p.AtEnd());
    EXPECT_TRUE(p.Paused());
    // The free camera is another view than the level's; the button brings the level's back.
    const engine::ReplayCamera level = p.View();
    // Playback is paused at the end, so the recorded camera stands still and a difference in the
    // view can come from the orbit alone.
    p.Orbit(90, 0);
    EXPECT_TRUE(p.FreeCamera());
    EXPECT_GT(engine::Distance(p.View().position, level.position), 1.f);
    p.UseLevelCamera();
    const engine::ReplayCamera back = p.View();
    EXPECT_TRUE(Bits(&back.position, &level.position, sizeof(engine::Vec3)));
}

}  // namespace
