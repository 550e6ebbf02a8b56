/*
 * Checks that a scope counts the allocations made since it opened, here the int, the vector's
 * buffer and one noted by hand, and that an inner scope around plain reads counts none.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/AllocationCounter.h"

TEST(AllocationCounter, CountsOperatorNewAndNotedAllocations) {
    engine::AllocationScope scope;
    auto one = std::make_unique<int>(1);
    std::vector<double> many(100);
    engine::NoteAllocation();
    EXPECT_EQ(scope.Count(), 3u);

    engine::AllocationScope quiet;
    int sum = *one + static_cast<int>(many.size());
    EXPECT_EQ(sum, 101);
    EXPECT_EQ(quiet.Count(), 0u);
}
