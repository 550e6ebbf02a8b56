// Recycled tween storage: stale handles never reach a slot's next user, a recycled tween starts
// from a fresh tween's settings and lets go of what its callbacks captured, and starting tweens
// of every kind allocates nothing once the pools are warm.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AllocationCounter.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;
using engine::Vec3;

class TweenPoolTest : public testing_support::EngineFixture {
protected:
    engine::Transform& MakeTransform() { return Create("tweened")->GetTransform(); }
    engine::TweenManager& Manager() { return GetEngine().Tweens(); }
};

TEST_F(TweenPoolTest, AStaleHandleNeverReachesTheNextUserOfItsSlot) {
    engine::Transform& t = MakeTransform();
    Tween old = Tweens::MoveX(t, 1.f, 0.1f);
    Frames(10);
    ASSERT_FALSE(old.IsActive());
    const size_t made = Manager().Capacity();

    int completed = 0;
    Tween fresh = Tweens::MoveX(t, 5.f, 1.f).OnComplete([&] { ++completed; });
    EXPECT_EQ(Manager().Capacity(), made) << "the finished tween's storage is reused";
    EXPECT_NE(old.Id(), fresh.Id());

    // Every control on the stale handle is a no-op and every query says it is gone.
    old.SetEase(Ease::Linear).SetLoops(3).SetDelay(5).OnComplete([&] { completed += 100; });
    old.Pause();
    old.Rewind();
    old.Complete();
    old.Kill();
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old.IsPlaying());
    EXPECT_FALSE(static_cast<bool>(old));
    EXPECT_EQ(old.Elapsed(), 0.f);

    EXPECT_TRUE(fresh.IsPlaying());
    Frames(30);
    EXPECT_GT(t.Position().x, 1.f) << "still moving with its own ease and no delay";
    Frames(40);
    EXPECT_FALSE(fresh.IsActive());
    EXPECT_EQ(t.Position().x, 5.f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenPoolTest, ChildrenOfAFinishedSequenceAreRecycledAndTheirHandlesGoStale) {
    engine::Transform& t = MakeTransform();
    Tween child = Tweens::MoveX(t, 1.f, 0.1f);
    engine::Sequence seq = Tweens::Sequence().Append(child).AppendCallback([] {});
    ASSERT_TRUE(child.IsActive());
    seq.Kill();
    Frames(1);
    EXPECT_FALSE(child.IsActive());
    EXPECT_FALSE(seq.IsActive());
    const size_t made = Manager().Capacity();

    // The sequence and its child come back out of their pools for the next ones.
    Tween next = Tweens::MoveX(t, 2.f, 0.1f);
    engine::Sequence again = Tweens::Sequence().Append(next);
    EXPECT_EQ(Manager().Capacity(), made);
    child.Kill();
    seq.Kill();
    EXPECT_TRUE(again.IsActive());
    Frames(10);
    EXPECT_EQ(t.Position().x, 2.f);
}

TEST_F(TweenPoolTest, ARecycledTweenStartsFromAFreshTweensSettings) {
    engine::Transform& t = MakeTransform();
    std::vector<std::string> log;
    Tweens::MoveX(t, 1.f, 0.1f)
        .SetEase(Ease::OutBack, 3)
        .SetLoops(4, LoopType::Incremental)
        .SetDelay(0.5f)
        .SetRelative()
        .SetUpdate(true)
        .OnUpdate([&] { log.push_back("old update"); })
        .OnComplete([&] { log.push_back("old complete"); })
        .OnKill([&] { log.push_back("old kill"); })
        .Kill();
    Frames(1);
    log.clear();

    // Same type, so the killed tween's storage: none of its settings or callbacks carry over.
    t.SetPosition({});
    Tweens::MoveX(t, 3.f, 0.5f).SetEase(Ease::Linear);
    engine::Time::SetTimeScale(0.5f);
    Frames(15);  // 0.25 s of real time, 0.125 s scaled: scaled time, no delay, absolute end
    EXPECT_NEAR(t.Position().x, 3.f * 0.125f / 0.5f, 1e-4f);
    engine::Time::SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(t.Position().x, 3.f) << "one pass, not four incremental ones";
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenPoolTest, RecyclingLetsGoOfWhatCallbacksCaptured) {
    engine::Transform& t = MakeTransform();
    auto held = std::make_shared<int>(0);
    Tweens::MoveX(t, 1.f, 0.1f).OnComplete([held] { ++*held; });
    Tweens::DelayedCall(
        0.1f, [held] { ++*held; }, false);
    Tweens::Sequence().AppendInterval(0.1f).AppendCallback([held] { ++*held; });
    EXPECT_EQ(held.use_count(), 4);
    Frames(10);
    EXPECT_EQ(*held, 3);
    EXPECT_EQ(held.use_count(), 1) << "finished tweens in the pools hold nothing";
}

// Destroying what a finished tween captured may start or kill tweens; the release copes.
TEST_F(TweenPoolTest, ACaptureWhoseDestructorStartsATweenIsReleasedSafely) {
    engine::Transform& t = MakeTransform();
    struct StartsOnDestroy {
        StartsOnDestroy(engine::Transform* t_, int* runs_) : t(t_), runs(runs_) {}
        StartsOnDestroy(const StartsOnDestroy&) = delete;
        StartsOnDestroy& operator=(const StartsOnDestroy&) = delete;
        engine::Transform* t;
        int* runs;
        ~StartsOnDestroy() {
            int* r = runs;
            Tweens::MoveY(*t, 2.f, 0.1f).OnComplete([r] { ++*r; });
            Tweens::Kill(static_cast<const engine::Object*>(nullptr));
        }
    };
    int runs = 0;
    {
        auto guard = std::make_shared<StartsOnDestroy>(&t, &runs);
        Tweens::MoveX(t, 1.f, 0.1f).OnComplete([guard] {});
    }
    Frames(10);  // the MoveX ends and is recycled; its capture starts the MoveY
    Frames(10);
    EXPECT_EQ(t.Position().x, 1.f);
    EXPECT_EQ(t.Position().y, 2.f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Manager().Count(), 0u);
}

// Starts of each kind the game uses, run over and over like the tutorial hand's loop; once the
// pools and the manager's lists have grown to fit, no frame allocates.
struct StartCase {
    const char* name;
    float every;  // seconds between starts
    std::function<void(engine::Transform&)> start;
};

TEST_F(TweenPoolTest, StartingTweensAllocatesNothingOnceWarm) {
    float sink = 0;
    const StartCase cases[] = {
        {"move with ease and callback", 0.05f,
         [&](engine::Transform& t) {
             engine::Ref<engine::Transform> r(&t);
             Tweens::Move(t, {1, 2, 3}, 0.3f).SetEase(Ease::InOutQuad).OnComplete([r, &sink] {
                 if (r) sink += r->Position().x;
             });
         }},
        {"scale yoyo", 0.05f,
         [](engine::Transform& t) { Tweens::Scale(t, 1.2f, 0.1f).SetLoops(2, LoopType::Yoyo); }},
        {"value with a wide capture", 0.05f,
         [&](engine::Transform& t) {
             const double a = 1, b = 2, c = 3;
             engine::Ref<engine::Transform> r(&t);
             Tweens::Value(0, 1, 0.2f, [&sink, r, a, b, c](float v) {
                 if (r) sink += v * static_cast<float>(a + b + c);
             }).SetTarget(&t);
         }},
        {"delayed call", 0.05f,
         [&](engine::Transform&) {
             Tweens::DelayedCall(
                 0.2f, [&sink] { sink += 1; }, false);
         }},
        {"shake", 0.1f, [](engine::Transform& t) { Tweens::ShakePosition(t, 0.3f, 0.2f, 20); }},
        {"sequence", 0.1f,
         [&](engine::Transform& t) {
             Tweens::Sequence()
                 .Append(Tweens::Scale(t, 1.1f, 0.1f))
                 .Append(Tweens::Scale(t, 1.f, 0.1f))
                 .Join(Tweens::LocalMoveY(t, 1.f, 0.1f))
                 .InsertCallback(0.05f, [&sink] { sink += 1; })
                 .AppendCallback([&sink] { sink += 1; });
         }},
        {"kill and restart", 0.05f,
         [](engine::Transform& t) {
             Tweens::Kill(&t);
             Tweens::MoveX(t, 3.f, 1.f).SetLoops(-1, LoopType::Yoyo);
         }},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::Transform*> targets;
        for (int i = 0; i < 8; ++i) targets.push_back(&MakeTransform());
        double clock = 0;
        size_t next = 0;
        auto run = [&](int frames) {
            std::vector<int> allocating;
            for (int f = 0; f < frames; ++f) {
                const engine::AllocationScope scope;
                clock += 1.0 / 60.0;
                while (clock >= c.every) {
                    clock -= c.every;
                    c.start(*targets[next]);
                    next = (next + 1) % targets.size();
                }
                Frames(1);
                if (scope.Count() != 0) allocating.push_back(f);
            }
            return allocating;
        };
        run(120);  // warm
        EXPECT_EQ(run(240), std::vector<int>{});
        Tweens::KillAll();
        for (engine::Transform* t : targets) engine::DestroyImmediate(t->Owner());
    }
    EXPECT_EQ(Manager().Count(), 0u);
    EXPECT_GT(sink, 0.f);
}

}  // namespace
