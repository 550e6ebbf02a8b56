#pragma once

namespace engine::physics {

/// Routes Bullet's own allocator (btAlignedAlloc, behind every Bullet array and pool) through
/// free lists that recycle Bullet's small blocks, counting in the engine's allocation counter
/// every block taken from the heap. Idempotent; done before main.
void CountBulletAllocations();

}  // namespace engine::physics
