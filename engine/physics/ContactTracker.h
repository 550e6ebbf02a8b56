#pragma once
// Turns Bullet's contact manifolds into enter / stay / exit lists. Each manifold keeps the index
// of its pair's record in its spare companion id, so a step looks at each manifold's points once
// and touches the lists only for pairs that changed: a resting pile copies and sorts nothing for
// its staying pairs unless someone listens to them. Keys are creation serials, never addresses,
// and every list comes out sorted by them.
#include <compare>
#include <cstdint>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/ContactPair.h"
#include "engine/physics/ContactPoint.h"
#include "engine/physics/ObjectTag.h"
#include "engine/physics/StepEvents.h"

namespace engine::physics {

/// Pair identity: (object A, collider A, object B, collider B) serials, A the older object.
struct PairKey {
    uint64_t objectA = 0;
    uint64_t colliderA = 0;
    uint64_t objectB = 0;
    uint64_t colliderB = 0;
    auto operator<=>(const PairKey&) const = default;
};

/// What a manifold's pair is, found once when the manifold first has points.
struct PairInfo {
    PairKey key;
    /// Ids and bodies (the velocity and point range are filled per step).
    ContactPair pair;
    /// Where each body keeps its velocity from before the step (never null).
    const btVector3* velocityA = nullptr;
    const btVector3* velocityB = nullptr;
    /// The two objects' tags, A first: whether either listens to stays.
    const ObjectTag* tagA = nullptr;
    const ObjectTag* tagB = nullptr;
    bool trigger = false;
    /// Bullet's body 0 is B: normals are turned round.
    bool swap = false;
};

/// Remembers each pair's state and reports what changed. Pairs that are near but not yet
/// touching are tracked too: Bullet's solver already slows a body down on the step before its
/// surfaces meet, so the impact velocity is the one recorded when the pair first came near.
/// A pair enters only when a point touches; once in, it stays while a point is within
/// kRestingSlop, because a body resting on another hovers a few micrometres either side of zero.
/// A manifold that Bullet frees and makes again for the same pair (a body re-entering the
/// broadphase) carries its pair's state over to the next step, as if it had never gone.
class ContactTracker {
public:
    /// Gap in metres up to which a touching pair keeps touching.
    static constexpr float kRestingSlop = 0.005f;
    /// Pairs and points the lists hold before they first grow: enough for a few dozen ragdolls
    /// tumbling at once, so a level in play does not allocate when a pile first gets busy.
    static constexpr size_t kReservedPairs = 1024;
    static constexpr size_t kReservedPoints = 4096;

    /// Fills `info` for a manifold seen for the first time; false: its pair is never reported.
    using Resolve = bool (*)(const void* context, const btPersistentManifold& manifold,
                             PairInfo& info);
    /// False for a collider that no longer exists (its pair's exit is dropped).
    using Alive = bool (*)(const void* context, ColliderId collider);

    ContactTracker();

    /// Walks every manifold of `dispatcher` after a step and fills the six pair lists and the
    /// points of `out`. Staying pairs are reported when `allStays` or when either side's tag
    /// hears stays.
    void Gather(btDispatcher& dispatcher, bool allStays, Resolve resolve, Alive alive,
                const void* context, StepEvents& out);
    /// Called with a manifold just before Bullet frees it.
    void Release(btPersistentManifold& manifold);

private:
    enum class State : uint8_t { None, Near, In };
    struct Record {
        PairInfo info;
        Vec3 velocity;
        State state = State::None;
        bool valid = false;
        // Free-list link while unused.
        uint32_t nextFree = 0;
    };
    struct Change {
        PairKey key;
        uint32_t record;
        bool enter;
        bool touching;
        const btPersistentManifold* manifold;
    };
    struct Gone {
        PairInfo info;
        Vec3 velocity;
        State state;
        bool taken;
    };

    void Exit(const PairInfo& info, Vec3 velocity);

    std::vector<Record> records_;
    uint32_t freeList_ = 0;  // 1 + index of the first free record; 0: none
    std::vector<Change> changes_;
    std::vector<Gone> exits_;
    // Records of manifolds freed since the last step, by key.
    std::vector<Gone> released_;
};

}  // namespace engine::physics
