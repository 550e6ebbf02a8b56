#pragma once

namespace engine::physics {

/// Broadphase algorithm of a world.
enum class BroadphaseKind {
    /// Dynamic AABB trees: no world bounds, good for moving piles.
    Dbvt,
    /// Sweep and prune inside fixed world bounds.
    AxisSweep,
};

}  // namespace engine::physics
