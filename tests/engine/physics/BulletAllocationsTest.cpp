// Bullet's blocks come from free lists: a step that frees and takes small blocks again touches
// no heap, and every block that does come from the heap is counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/AllocationCounter.h"

namespace {

bool Aligned(const void* p, std::uintptr_t a) {
    return reinterpret_cast<std::uintptr_t>(p) % a == 0;
}

TEST(BulletAllocationsTest, SmallBlocksAreRecycledAndHeapBlocksCounted) {
    // Warm: the free list of this size holds a block once it has been freed.
    btAlignedFree(btAlignedAlloc(100, 16));
    {
        engine::AllocationScope scope;
        for (int i = 0; i < 100; ++i) {
            void* p = btAlignedAlloc(100, 16);
            ASSERT_TRUE(Aligned(p, 16));
            std::memset(p, 0xab, 100);
            btAlignedFree(p);
        }
        EXPECT_EQ(scope.Count(), 0u) << "a recycled block is not a heap allocation";
    }
    {
        engine::AllocationScope scope;
        void* big = btAlignedAlloc(100000, 16);
        void* wide = btAlignedAlloc(40, 64);
        EXPECT_TRUE(Aligned(big, 16));
        EXPECT_TRUE(Aligned(wide, 64));
        std::memset(big, 0, 100000);
        std::memset(wide, 0, 40);
        EXPECT_EQ(scope.Count(), 2u) << "large and over-aligned blocks go to the heap, counted";
        btAlignedFree(big);
        btAlignedFree(wide);
    }
}

}  // namespace
