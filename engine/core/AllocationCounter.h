#pragma once
// Counts heap allocations in this process, so benchmarks and the headless runner can show that a
// frame in steady state allocates nothing. Every operator new is counted (the replacement lives
// in AllocationCounter.cpp); other allocators (Bullet's btAlignedAlloc, for one) report theirs
// through NoteAllocation.
#include <cstddef>
#include <cstdint>

namespace engine {

/// Heap allocations counted so far, on all threads.
std::uint64_t AllocationCount();

/// Adds one allocation made outside operator new (a library's own allocator hook).
void NoteAllocation();

/// Called with the size of every counted operator new while set (nullptr: none). For tracing
/// where a frame allocates (a benchmark's backtraces); the hook must not allocate itself.
using AllocationHook = void (*)(std::size_t size);
void SetAllocationHook(AllocationHook hook);

/// Allocations between construction and Count(): `AllocationScope s; work(); s.Count()`.
class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) {}
    std::uint64_t Count() const { return AllocationCount() - start_; }

private:
    std::uint64_t start_;
};

}  // namespace engine
