// A level in play allocates nothing per frame once warm: the real game scene on its first level,
// a ragdoll held and dragged around by the pointer for a few hundred frames, with and without the
// tutorial hand (whose loop starts new tweens for every stroke, once a second or so). Counts
// allocations (never time), so it cannot be flaky on a busy machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/AllocationCounter.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/screens/TutorialController.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"
#include "tests/support/GameSceneFixture.h"

namespace {

using Kestrelan::Tools::GlobalPrefs;

class FrameAllocationTest : public testing_support::GameSceneFixture {
protected:
    void SetUp() override { LoadGameLevel(0); }
    // Allocations of each of the next `n` frames, the pointer moved by `step` pixels before each.
    std::vector<std::uint64_t> CountFrames(int n, engine::Vec2 step = {}) {
        std::vector<std::uint64_t> counts;
        counts.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            if (!(step == engine::Vec2{}))
                GetEngine().GetInput().InjectPointerMove(engine::Input::MousePosition() + step);
            const engine::AllocationScope scope;
            Frames(1);
            counts.push_back(scope.Count());
        }
        return counts;
    }
    void RemoveTutorialHand() {
        if (auto* tutorial = ActiveScene().FindObjectOfType<TutorialController>())
            engine::Destroy(tutorial->Owner());
        Frames(1);
    }
    // Stands, takes the ragdoll by its hips, pulls it around and lets go, three times (two to
    // warm up), and expects no frame of the last round to allocate.
    void PlayRoundsExpectingNoAllocation();
    static std::vector<int> FramesThatAllocated(const std::vector<std::uint64_t>& counts) {
        std::vector<int> out;
        for (size_t i = 0; i < counts.size(); ++i)
            if (counts[i] != 0) out.push_back(static_cast<int>(i));
        return out;
    }
};

// Which frames of each part of a round of play allocated.
struct Round {
    std::vector<int> standing, draggingRight, draggingBack, released;
    float pulled = 0;  // how far the drag took the hips, in metres
};

void FrameAllocationTest::PlayRoundsExpectingNoAllocation() {
    auto* lm = ActiveScene().FindObjectOfType<LevelManager>();
    ASSERT_NE(lm, nullptr);
    Level* level = lm->CurrentLevelInstance();
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->playerRagdolls.empty());
    PlayerRagdoll* ragdoll = level->playerRagdolls[0].Get();
    ASSERT_NE(ragdoll, nullptr);
    engine::Transform* hips = ragdoll->GetTransform().Find("Armature/Hips");
    ASSERT_NE(hips, nullptr);
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);

    // Stand, take the ragdoll by its hips, pull it around and let go. The press and the release
    // build and drop the drag spring: those frames may allocate, the ones between may not.
    auto play = [&] {
        Round r;
        r.standing = FramesThatAllocated(CountFrames(120));
        const engine::Vec3 s = camera->WorldToScreenPoint(hips->Position());
        const engine::Vec3 before = hips->Position();
        GetEngine().GetInput().InjectPointerDown({s.x, s.y});
        CountFrames(1);
        CountFrames(10, {2, 1});
        r.draggingRight = FramesThatAllocated(CountFrames(150, {1.5f, 0.5f}));
        r.pulled = engine::Distance(hips->Position(), before);
        r.draggingBack = FramesThatAllocated(CountFrames(150, {-1.5f, -0.5f}));
        GetEngine().GetInput().InjectPointerUp(engine::Input::MousePosition());
        CountFrames(10);
        r.released = FramesThatAllocated(CountFrames(120));
        return r;
    };
    // Warm: the first rounds grow the engine's reused buffers and Bullet's free lists to what
    // play needs (the second ends in a fall the first did not).
    Frames(120);
    play();
    play();
    const Round r = play();
    const std::vector<int> none;
    EXPECT_GT(r.pulled, 0.5f) << "the pointer holds the ragdoll";
    EXPECT_EQ(r.standing, none) << "standing still";
    EXPECT_EQ(r.draggingRight, none) << "dragging right";
    EXPECT_EQ(r.draggingBack, none) << "dragging back";
    EXPECT_EQ(r.released, none) << "after the release";
}

TEST_F(FrameAllocationTest, ALevelInPlayAllocatesNothingPerFrameOnceWarm) {
    RemoveTutorialHand();
    PlayRoundsExpectingNoAllocation();
}

// The tutorial hand strokes until the first drag, starting its tweens as it goes; then it goes.
TEST_F(FrameAllocationTest, TheTutorialHandsLoopAllocatesNothingPerFrameOnceWarm) {
    auto* tutorial = ActiveScene().FindObjectOfType<TutorialController>();
    ASSERT_NE(tutorial, nullptr) << "level 1 shows the tutorial hand";
    engine::Transform* hand = tutorial->hand.Get();
    ASSERT_NE(hand, nullptr);
    auto travel = [&](int frames) {
        float most = 0;
        const engine::Vec3 from = hand->Position();
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            most = std::max(most, engine::Distance(hand->Position(), from));
        }
        return most;
    };
    EXPECT_GT(travel(120), 0.01f) << "the hand strokes";
    EXPECT_TRUE(engine::Tweens::IsTweening(hand)) << "still stroking before any drag";
    PlayRoundsExpectingNoAllocation();
    EXPECT_FALSE(hand->Owner()->ActiveInHierarchy()) << "the drags sent the hand away";
    EXPECT_FALSE(engine::Tweens::IsTweening(hand));
}

}  // namespace
