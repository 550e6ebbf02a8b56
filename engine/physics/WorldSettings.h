#pragma once
#include "engine/core/Result.h"
#include "engine/math/Vec3.h"
#include "engine/physics/BroadphaseKind.h"

namespace engine::physics {

/// How a world is built. Stepping is always one Bullet step of `fixedStep` per Step().
struct WorldSettings {
    Vec3 gravity{0, -9.81f, 0};
    /// Seconds per step.
    float fixedStep = 0.02f;
    /// Constraint solver iterations per step.
    int solverIterations = 10;
    BroadphaseKind broadphase = BroadphaseKind::Dbvt;
    /// Half size of the world box for AxisSweep (ignored by Dbvt).
    float worldHalfExtent = 1000.f;
    /// Collision objects (bodies and triggers) an AxisSweep world holds before it moves to
    /// dynamic trees, which have no limit; at most 32766.
    int sweepCapacity = 16383;
    /// Bodies slower than these for 2 s (with their whole island) fall asleep.
    float sleepLinearSpeed = 0.8f;
    float sleepAngularSpeed = 1.0f;
    /// False keeps every body awake.
    bool allowSleeping = true;
    /// Solve each island on its own (Bullet's default) or all contacts and joints in one batch.
    bool splitIslands = true;
    /// Contact manifolds and collision algorithms kept in preallocated pools; past these Bullet
    /// allocates from the heap for each new pair.
    int manifoldPoolSize = 4096;
    int algorithmPoolSize = 4096;
    /// Threads a step runs on, the calling one among them. 1 keeps Bullet's single-threaded world
    /// (bit for bit what it always gave); more build Bullet's multi-threaded world, which runs
    /// collision, islands and the solver on the engine's task scheduler and gives the same
    /// result whatever its count (2 or 8, on any machine). 0: that world on the usable cores less
    /// one, at most 8 (DefaultPhysicsThreads()), which may be 1.
    int threads = 1;
    /// The multi-threaded world steps on its calling thread alone while fewer of its dynamic
    /// bodies than this are awake: below it (a pile of fewer than about 180 ragdolls, measured
    /// in docs/physics-settings.md) handing the loops out could cost more than it gave. Its
    /// results are the same either way; 0 always uses the threads.
    int threadedAwakeBodies = 2000;
};

/// Most threads a world steps on (Bullet's own limit).
inline constexpr int kMaxPhysicsThreads = 64;

/// Whether `settings` can build a world: a failure names every setting out of its range and the
/// range, one per line. The world and the content check both ask it; nothing is clamped.
Result<void> Validate(const WorldSettings& settings);

}  // namespace engine::physics
