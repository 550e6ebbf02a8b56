// The tween callable: small captures live in place (no allocation), large ones on the heap, an
// empty std::function stays empty, and moving or dropping it destroys each capture exactly once.
#include "engine/tween/TweenFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/AllocationCounter.h"

namespace {

using engine::TweenFunction;

TEST(TweenFunctionTest, SmallCapturesAllocateNothingAndLargeOnesStillWork) {
    auto held = std::make_shared<int>(2);
    // A shared_ptr is two pointers wide in the common standard libraries, so with this pad the
    // capture fills the inline buffer exactly: the largest size that must not allocate.
    std::array<char, TweenFunction<int()>::kInlineBytes - 2 * sizeof(void*)> pad{};
    pad[0] = 3;
    {
        // Counting starts after make_shared, whose own allocation would spoil the zero.
        const engine::AllocationScope scope;
        TweenFunction<int(int)> small = [held, pad](int x) { return x * *held + pad[0]; };
        TweenFunction<int(int)> moved = std::move(small);
        EXPECT_EQ(scope.Count(), 0u);
        EXPECT_FALSE(small);
        EXPECT_EQ(moved(10), 23);
    }
    // Back to one owner: a capture left undestroyed by the move would keep the count higher.
    EXPECT_EQ(held.use_count(), 1);

    std::array<double, 32> big{};
    big[31] = 0.5;
    {
        TweenFunction<double()> large = [held, big] { return big[31] * *held; };
        // Starts empty so that move assignment is tested here, where the small case used move
        // construction.
        TweenFunction<double()> moved;
        moved = std::move(large);
        EXPECT_EQ(moved(), 1.0);
        EXPECT_EQ(held.use_count(), 2) << "moving the heap callable does not copy the capture";
        moved.Reset();
        EXPECT_FALSE(moved);
        EXPECT_EQ(held.use_count(), 1);
    }
}

TEST(TweenFunctionTest, EmptyCallablesStayEmpty) {
    std::function<void()> none;
    void (*nullFn)() = nullptr;
    // Wrapping an empty std::function as an ordinary callable would make this true and throw when
    // called.
    EXPECT_FALSE(TweenFunction<void()>(none));
    EXPECT_FALSE(TweenFunction<void()>(nullFn));
    EXPECT_FALSE(TweenFunction<void()>(nullptr));
    EXPECT_FALSE(TweenFunction<void()>());

    int calls = 0;
    std::function<void()> some = [&calls] { ++calls; };
    TweenFunction<void()> wrapped = some;
    ASSERT_TRUE(wrapped);
    wrapped();
    EXPECT_EQ(calls, 1);
}

TEST(TweenFunctionTest, MutableCallablesKeepTheirStateAcrossCalls) {
    // n lives in the stored callable; running a copy on each call would return 1 every time.
    TweenFunction<int()> counter = [n = 0]() mutable { return ++n; };
    counter();
    counter();
    EXPECT_EQ(counter(), 3);
}

}  // namespace
