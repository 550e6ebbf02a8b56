#pragma once
// Where the game's frames allocate: while tracing, every heap allocation inside Engine::Tick has
// its call stack noted (no allocation of its own), and the stacks are printed by how many
// frames and allocations they account for, raw (module+offset) for addr2line.
#include <cstdio>

namespace sandbox {

/// Tracing on or off for the allocations that follow (the game side turns it on around Tick).
void TraceAllocations(bool on);
/// Whether `--trace-allocs` asked for tracing at all.
bool AllocationTracing();
void SetAllocationTracing(bool on);
/// Marks the start of a frame, so each stack also counts the frames it allocated in.
void TraceNextFrame();
/// The stacks noted so far, those in most frames first, at most `top` of them.
void PrintAllocationStacks(std::FILE* out, int top);

}  // namespace sandbox
