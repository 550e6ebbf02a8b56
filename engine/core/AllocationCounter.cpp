/*
 * Replaces global operator new and delete with versions built on malloc, aligned_alloc and free
 * that count requests and pass their size to an optional hook. The replaced forms of new go
 * through two helpers, which note the request before they allocate, so a request that fails is
 * counted too. Blocks from both helpers can be released with free, which is why the forms of
 * delete are all alike. The counter and the hook pointer are atomics shared by all threads.
 */
#include "engine/core/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed: the count is read for statistics, never to order memory.
std::atomic<std::uint64_t> allocations{0};
std::atomic<engine::AllocationHook> hook{nullptr};

void Note(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // The pointer is loaded once into a local, so another thread clearing the hook between the
    // test and the call cannot cause a call through null.
    if (engine::AllocationHook h = hook.load(std::memory_order_relaxed)) h(size);
}

void* Allocate(std::size_t size) {
    Note(size);
    // malloc(0) may return null, which would be taken for a lack of memory below.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    // The hook gets the size asked for, not the rounded one: 20 bytes at alignment 16 are noted as
    // 20 and allocated as 32.
    Note(size);
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace engine {
std::uint64_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
// A hook that is set runs here as well, with size 0.
void NoteAllocation() {
    Note(0);
}
void SetAllocationHook(AllocationHook h) {
    hook.store(h, std::memory_order_relaxed);
}
}  // namespace engine

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
