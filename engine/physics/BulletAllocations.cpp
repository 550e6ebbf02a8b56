#include "engine/physics/BulletAllocations.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/AllocationCounter.h"

namespace engine::physics {
namespace {

// Bullet allocates and frees small blocks in the middle of a step (a compound pair's child
// arrays, its local manifold lists). Blocks of up to 2 KB are kept on free lists by size and
// handed out again, so a step in steady state takes nothing from the heap; a count is a block
// the lists had to take from it. An empty list takes a slab of blocks at once (16 KB, at least 8
// blocks), so a world that grows in play (weapons joining, new pairs) reaches the heap once per
// slab, not once per block. Larger blocks go straight to the heap.
constexpr std::size_t kHeader = 16;  // keeps Bullet's 16-byte alignment; holds the block's class
constexpr int kClasses = 7;          // 32, 64, ..., 2048 bytes with the header
constexpr std::size_t kSmallest = 32;
constexpr std::size_t kSlabBytes = 16 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    FreeBlock* heads[kClasses] = {};
};

// Never destroyed: Bullet objects with static lifetime may still free blocks at exit.
Pool& Blocks() {
    static Pool* pool = new Pool;
    return *pool;
}

int ClassOf(std::size_t total) {
    std::size_t size = kSmallest;
    for (int c = 0; c < kClasses; ++c, size <<= 1)
        if (total <= size) return c;
    return -1;
}

// The 8 bytes before the pointer handed out: the block's class (-1: not pooled) and the
// distance back to the block's start.
struct Tag {
    std::int32_t cls;
    std::int32_t header;
};

void* Hand(unsigned char* block, std::size_t header, int cls) {
    unsigned char* p = block + header;
    *reinterpret_cast<Tag*>(p - sizeof(Tag)) = {cls, static_cast<std::int32_t>(header)};
    return p;
}

void* PooledAlloc(std::size_t size, int alignment) {
    const std::size_t align =
        alignment > static_cast<int>(kHeader) ? static_cast<std::size_t>(alignment) : kHeader;
    const int cls = align == kHeader ? ClassOf(size + kHeader) : -1;
    if (cls < 0) {
        NoteAllocation();
        const std::size_t total = (size + align + align - 1) / align * align;
        auto* block = static_cast<unsigned char*>(std::aligned_alloc(align, total));
        return block ? Hand(block, align, -1) : nullptr;
    }
    Pool& pool = Blocks();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (FreeBlock* b = pool.heads[cls]) {
            pool.heads[cls] = b->next;
            return Hand(reinterpret_cast<unsigned char*>(b), kHeader, cls);
        }
    }
    const std::size_t blockBytes = kSmallest << cls;
    const std::size_t count = std::max<std::size_t>(8, kSlabBytes / blockBytes);
    NoteAllocation();
    // Slabs are never freed, as blocks never were: their blocks live on the lists.
    auto* slab = static_cast<unsigned char*>(std::aligned_alloc(kHeader, count * blockBytes));
    if (!slab) return nullptr;
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        for (std::size_t i = count - 1; i >= 1; --i) {
            auto* b = reinterpret_cast<FreeBlock*>(slab + i * blockBytes);
            b->next = pool.heads[cls];
            pool.heads[cls] = b;
        }
    }
    return Hand(slab, kHeader, cls);
}

void PooledFree(void* p) {
    if (!p) return;
    auto* bytes = static_cast<unsigned char*>(p);
    const Tag tag = *reinterpret_cast<const Tag*>(bytes - sizeof(Tag));
    unsigned char* block = bytes - tag.header;
    if (tag.cls < 0) {
        std::free(block);
        return;
    }
    Pool& pool = Blocks();
    std::lock_guard<std::mutex> lock(pool.mutex);
    auto* b = reinterpret_cast<FreeBlock*>(block);
    b->next = pool.heads[tag.cls];
    pool.heads[tag.cls] = b;
}

void* CountedAlloc(std::size_t size) {
    NoteAllocation();
    return std::malloc(size);
}

void CountedFree(void* p) {
    std::free(p);
}

}  // namespace

void CountBulletAllocations() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
        btAlignedAllocSetCustomAligned(&PooledAlloc, &PooledFree);
        return true;
    }();
    (void)installed;
}

}  // namespace engine::physics

namespace {
// Installed before main, so no Bullet block allocated by one allocator is freed by the other.
const bool kCountingFromStart = (engine::physics::CountBulletAllocations(), true);
}  // namespace
