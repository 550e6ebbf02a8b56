/*
 * Groups heap allocations by the call stack that made them. Hook, installed by TraceAllocations,
 * hashes the return addresses and counts into a fixed global table, and PrintAllocationStacks
 * sorts the used slots and prints them. TraceNextFrame has to run once per frame, since Hook
 * compares its number to count frames. The flag behind AllocationTracing is only stored and does
 * not install the hook.
 */
#include "AllocTrace.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/AllocationCounter.h"

namespace sandbox {

namespace {

// Callers beyond this depth are cut off, so stacks that differ only further out count as one.
constexpr int kDepth = 28;
constexpr int kSlots = 8192;

struct Stack {
    std::uint64_t hash = 0;
    int depth = 0;
    void* frames[kDepth];
    long allocations = 0;
    long frames_seen = 0;
    int lastFrame = -1;
};

Stack g_stacks[kSlots];
bool g_tracing = false;
int g_frame = 0;
long g_lost = 0;
// Set while Hook runs, so an allocation made by backtrace on the same thread returns at once
// instead of recursing.
thread_local bool t_inHook = false;

void Hook(std::size_t) {
    if (t_inHook) return;
    t_inHook = true;
    void* frames[kDepth + 2];
    const int n = backtrace(frames, kDepth + 2) - 2;  // leave out the hook and Note
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < n; ++i)
        h = (h ^ reinterpret_cast<std::uintptr_t>(frames[i + 2])) * 1099511628211ull;
    // Linear probing that wraps: a hash landing on slot 8191 tries slot 0 next. Only when all
    // slots hold other hashes is the allocation counted as lost.
    for (int probe = 0; probe < kSlots; ++probe) {
        Stack& s = g_stacks[(h + static_cast<std::uint64_t>(probe)) % kSlots];
        if (s.depth == 0) {
            s.hash = h;
            s.depth = n;
            for (int i = 0; i < n; ++i) s.frames[i] = frames[i + 2];
        }
        if (s.hash == h) {
            ++s.allocations;
            // Several allocations from one stack in one frame raise frames_seen once.
            if (s.lastFrame != g_frame) {
                s.lastFrame = g_frame;
                ++s.frames_seen;
            }
            t_inHook = false;
            return;
        }
    }
    ++g_lost;
    t_inHook = false;
}

}  // namespace

void TraceAllocations(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: do it outside the trace.
        void* warm[2];
        backtrace(warm, 2);
    }
    engine::SetAllocationHook(on ? &Hook : nullptr);
}
bool AllocationTracing() {
    return g_tracing;
}
void SetAllocationTracing(bool on) {
    g_tracing = on;
}
void TraceNextFrame() {
    ++g_frame;
}

void PrintAllocationStacks(std::FILE* out, int top) {
    std::vector<const Stack*> used;
    long total = 0;
    for (const Stack& s : g_stacks)
        if (s.depth > 0) {
            used.push_back(&s);
            total += s.allocations;
        }
    std::sort(used.begin(), used.end(),
              [](const Stack* a, const Stack* b) { return a->frames_seen > b->frames_seen; });
    std::fprintf(out, "traced allocations=%ld stacks=%zu lost=%ld frames=%d\n", total, used.size(),
                 g_lost, g_frame);
    for (int i = 0; i < top && i < static_cast<int>(used.size()); ++i) {
        const Stack& s = *used[static_cast<std::size_t>(i)];
        std::fprintf(out, "stack %d allocations=%ld frames=%ld\n", i, s.allocations, s.frames_seen);
        // The names come in a single malloc block, so one free releases them all.
        char** names = backtrace_symbols(s.frames, s.depth);
        for (int f = 0; f < s.depth; ++f) std::fprintf(out, "  %s\n", names ? names[f] : "?");
        std::free(names);
    }
}

}  // namespace sandbox
