// Clones handed out, returned after a delay and reused; the pool grows only when all are out.
#include "engine/pool/ObjectPool.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/AllocationCounter.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::EngineFixture;

// The template is inactive and has a child, so an active clone shows that Get switched it on and
// did not just copy the state. The engine fixture is constructed first, so the pool is asked for
// once an engine exists.
class ObjectPoolTest : public EngineFixture {
protected:
    SceneObject* templ = nullptr;
    ObjectPool* pool = nullptr;
    ObjectPoolTest() {
        templ = Create("Spark");
        Create("Child", &templ->GetTransform());
        templ->SetActive(false);
        pool = ObjectPool::Instance();
    }
};

TEST_F(ObjectPoolTest, ReturnedClonesAreReusedAtTheirNewPlace) {
    SceneObject* a = pool->Get(templ, {1, 2, 3}, Quat::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, templ);
    EXPECT_TRUE(a->ActiveInHierarchy()) << "clones come out active even from an inactive template";
    EXPECT_EQ(a->GetTransform().Position(), (Vec3{1, 2, 3}));
    // The first clone is still out, so this call has to create a second.
    SceneObject* b = pool->Get(templ, {}, Quat::Identity());
    EXPECT_NE(a, b);
    EXPECT_EQ(pool->CreatedCount(templ), 2);
    pool->Return(a);
    EXPECT_FALSE(a->ActiveInHierarchy());
    EXPECT_EQ(pool->FreeCount(templ), 1);
    // If the second return counted, the same clone would be free twice and could be handed to two
    // callers at once.
    pool->Return(a);
    EXPECT_EQ(pool->FreeCount(templ), 1) << "a second return is ignored";
    SceneObject* c = pool->Get(templ, {5, 0, 0}, Quat::Euler(0, 90, 0));
    EXPECT_EQ(c, a) << "reused, not grown";
    EXPECT_EQ(pool->CreatedCount(templ), 2);
    EXPECT_TRUE(c->ActiveInHierarchy());
    EXPECT_EQ(c->GetTransform().Position(), (Vec3{5, 0, 0}));
    EXPECT_EQ(c->GetTransform().Parent(), nullptr) << "no parent asked, none given";
}

TEST_F(ObjectPoolTest, DelayedReturnsWaitGameTimeAndSkipLaterUses) {
    SceneObject* a = pool->Get(templ, {}, Quat::Identity());
    // Due at 2 s: the clock stands at 1.9 s for the first check and at 2.1 s for the next.
    pool->Return(a, 2);
    GetEngine().Advance(1.9);
    EXPECT_EQ(pool->InUseCount(templ), 1);
    GetEngine().Advance(0.2);
    EXPECT_EQ(pool->InUseCount(templ), 0);
    EXPECT_EQ(pool->FreeCount(templ), 1);
    // Taken again and returned by hand, then taken once more: the old timer must not fire on it.
    a = pool->Get(templ, {}, Quat::Identity());
    pool->Return(a, 1);
    pool->Return(a);
    a = pool->Get(templ, {}, Quat::Identity());
    // The timer left from the second use was due after 1 s, so 1.5 s runs past it while the clone
    // is out for its third use.
    GetEngine().Advance(1.5);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(pool->InUseCount(templ), 1);
}

TEST_F(ObjectPoolTest, WarmPoolGetsAndReturnsLaterWithoutAllocating) {
    // A burst of effects a frame, each back 0.1 s later: after the first round every clone and
    // every waiting return has its room.
    auto round = [&] {
        // No time passes inside the loop, so all eight clones are out together and none can be
        // reused within a round. That fixes the created count at 8.
        for (int i = 0; i < 8; ++i) pool->Return(pool->Get(templ, {}, Quat::Identity()), 0.1f);
        // 0.2 s is longer than the 0.1 s delay, so the whole burst is back before the next round
        // begins.
        GetEngine().Advance(0.2);
    };
    round();
    round();
    // Counting starts only after the warm-up rounds, since creating clones and making room for
    // waiting returns may allocate.
    AllocationScope allocations;
    round();
    EXPECT_EQ(allocations.Count(), 0u);
    EXPECT_EQ(pool->CreatedCount(templ), 8);
    EXPECT_EQ(pool->FreeCount(templ), 8);
}

TEST_F(ObjectPoolTest, ReturnsStillWaitingAreKeptInOrderWhileEarlierOnesComeBack) {
    SceneObject* a = pool->Get(templ, {}, Quat::Identity());
    SceneObject* b = pool->Get(templ, {}, Quat::Identity());
    SceneObject* c = pool->Get(templ, {}, Quat::Identity());
    // The delays are given out of order on purpose. The clock then reaches 0.3, 0.7 and 1.1 s, and
    // each step passes exactly one due time: b at 0.2, c at 0.6, a at 1.0.
    pool->Return(a, 1.0f);
    pool->Return(b, 0.2f);
    pool->Return(c, 0.6f);
    GetEngine().Advance(0.3);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_TRUE(c->ActiveInHierarchy());
    GetEngine().Advance(0.4);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_FALSE(c->ActiveInHierarchy());
    GetEngine().Advance(0.4);
    EXPECT_FALSE(a->ActiveInHierarchy());
    EXPECT_EQ(pool->InUseCount(templ), 0);
}

TEST_F(ObjectPoolTest, AtItsLimitAKindReusesTheCloneDueBackSoonestAndNeverOneHeld) {
    pool->SetLimit(templ, 3);
    SceneObject* held = pool->Get(templ, {}, Quat::Identity());  // no timed return: kept
    SceneObject* late = pool->Get(templ, {}, Quat::Identity());
    SceneObject* soon = pool->Get(templ, {}, Quat::Identity());
    pool->Return(late, 2.0f);
    pool->Return(soon, 1.0f);
    GetEngine().Advance(0.5);
    // All three allowed clones are out. At 0.5 s soon has 0.5 s left and late has 1.5 s, while
    // held has no timed return and may not be taken.
    SceneObject* again = pool->Get(templ, {4, 0, 0}, Quat::Identity());
    EXPECT_EQ(again, soon) << "the burst nearest its end starts over";
    EXPECT_EQ(pool->CreatedCount(templ), 3);
    EXPECT_EQ(pool->InUseCount(templ), 3);
    EXPECT_TRUE(again->ActiveInHierarchy());
    EXPECT_EQ(again->GetTransform().Position(), (Vec3{4, 0, 0}));
    // Taking soon again cancelled its timed return, so late is now the only clone that can be
    // taken.
    EXPECT_EQ(pool->Get(templ, {}, Quat::Identity()), late);
    // The clock reaches 2.5 s, past both old due times of 1 s and 2 s. Neither may end the new
    // uses.
    GetEngine().Advance(2);
    EXPECT_TRUE(soon->ActiveInHierarchy()) << "the first use's return does not end the new one";
    EXPECT_TRUE(late->ActiveInHierarchy());
    // Nothing left with a timed return: the kind grows past its limit rather than take one.
    SceneObject* extra = pool->Get(templ, {}, Quat::Identity());
    EXPECT_NE(extra, held);
    EXPECT_NE(extra, soon);
    EXPECT_NE(extra, late);
    // Four clones against a limit of 3: the limit makes the pool prefer reuse, but it does not
    // make Get fail.
    EXPECT_EQ(pool->CreatedCount(templ), 4);
    EXPECT_TRUE(held->ActiveInHierarchy());
}

TEST_F(ObjectPoolTest, DestroyedClonesAreForgottenAndForeignObjectsIgnored) {
    SceneObject* parent = Create("Crate");
    // The clone hangs under the crate, so destroying the crate takes the clone with it while its
    // return is still waiting.
    SceneObject* a = pool->Get(templ, {}, Quat::Identity(), &parent->GetTransform());
    pool->Return(a, 0.5f);
    DestroyImmediate(parent);
    // This passes the due time of 0.5 s, so the waiting return meets a clone that no longer
    // exists.
    GetEngine().Advance(1);
    EXPECT_EQ(pool->InUseCount(templ), 0);
    EXPECT_EQ(pool->FreeCount(templ), 0);
    SceneObject* b = pool->Get(templ, {}, Quat::Identity());
    EXPECT_NE(b, nullptr);
    // The created count includes the destroyed clone: one lost and one new make 2.
    EXPECT_EQ(pool->CreatedCount(templ), 2);
    SceneObject* stranger = Create("Stranger");
    // The object did not come from the pool, so Return leaves it active.
    pool->Return(stranger);
    EXPECT_TRUE(stranger->ActiveInHierarchy());
    EXPECT_EQ(pool->Get(nullptr, {}, Quat::Identity()), nullptr);
}

}  // namespace
