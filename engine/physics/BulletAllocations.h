#pragma once

namespace engine::physics {

/// Routes Bullet's own allocator (btAlignedAlloc, behind every Bullet array and pool) through
/// functions that count each allocation in the engine's allocation counter. Idempotent.
void CountBulletAllocations();

}  // namespace engine::physics
