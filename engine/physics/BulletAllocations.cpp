#include "physics/BulletAllocations.h"

#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>

#include "core/AllocationCounter.h"

namespace engine::physics {
namespace {

void* CountedAlloc(size_t size) {
    NoteAllocation();
    return std::malloc(size);
}

void CountedFree(void* p) { std::free(p); }

void* CountedAlignedAlloc(size_t size, int alignment) {
    NoteAllocation();
    const size_t a = alignment < static_cast<int>(sizeof(void*)) ? sizeof(void*) : static_cast<size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

}  // namespace

void CountBulletAllocations() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
        btAlignedAllocSetCustomAligned(&CountedAlignedAlloc, &CountedFree);
        return true;
    }();
    (void)installed;
}

}  // namespace engine::physics

namespace {
// Installed before main, so no Bullet block allocated by one allocator is freed by the other.
const bool kCountingFromStart = (engine::physics::CountBulletAllocations(), true);
}  // namespace
