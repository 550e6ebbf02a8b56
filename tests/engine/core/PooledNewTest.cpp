#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/AllocationCounter.h"
#include "engine/core/PooledNew.h"

namespace {

// Over-aligned, as the physics world's records are (they hold Bullet's 16-byte vectors).
struct alignas(32) Record : engine::PooledNew<Record, 8> {
    std::uint64_t a = 1, b = 2, c = 3;
};
// Larger than its base: must not be carved out of the base's slots.
struct Bigger : Record {
    std::uint64_t more[16] = {};
};

TEST(PooledNew, TakesTheHeapOncePerChunkAndHandsFreedSlotsBack) {
    std::vector<std::unique_ptr<Record>> held;
    held.reserve(32);
    std::make_unique<Record>();  // the pool itself is made on first use
    engine::AllocationScope scope;
    for (int i = 0; i < 24; ++i) held.push_back(std::make_unique<Record>());
    // 24 records in chunks of 8 (fewer when slots freed by another test are left over).
    EXPECT_LE(scope.Count(), 3u);
    std::set<const void*> seen;
    for (const auto& r : held) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r.get()) % alignof(Record), 0u);
        EXPECT_TRUE(seen.insert(r.get()).second) << "a slot handed out twice";
        EXPECT_EQ(r->c, 3u);
    }

    const Record* last = held.back().get();
    held.pop_back();
    engine::AllocationScope again;
    held.push_back(std::make_unique<Record>());
    EXPECT_EQ(held.back().get(), last) << "the slot just freed comes back first";
    EXPECT_EQ(again.Count(), 0u);
}

TEST(PooledNew, ALargerDerivedTypeGoesToTheHeap) {
    std::vector<std::unique_ptr<Bigger>> big;
    std::vector<std::unique_ptr<Record>> small;
    for (int i = 0; i < 20; ++i) {
        big.push_back(std::make_unique<Bigger>());
        small.push_back(std::make_unique<Record>());
        for (std::uint64_t& m : big.back()->more) m = static_cast<std::uint64_t>(i);
    }
    // Writing all of each larger object spilled into no pooled record.
    for (auto& r : small) EXPECT_EQ(r->a + r->b + r->c, 6u);
    for (int i = 0; i < 20; ++i)
        for (std::uint64_t m : big[static_cast<size_t>(i)]->more)
            EXPECT_EQ(m, static_cast<std::uint64_t>(i));
}

}  // namespace
