#pragma once
// What a world needs to step on several threads: Bullet's one task scheduler, shared by every
// world of the process, and a collision dispatcher whose contact manifolds come out in the same
// order whichever thread found them.
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcherMt.h>

#include "engine/physics/ContactTracker.h"

namespace engine::physics {

/// The cores this process may run on (its affinity, else the machine's), at least 1.
int UsableCores();

/// The default physics thread count: the usable cores less one (the main thread keeps one), at
/// most 8, at least 1.
int DefaultPhysicsThreads();

/// Makes the engine's task scheduler (Bullet has one for the whole process) run `threads`
/// threads, the calling thread among them, creating it on first use; each world makes its own
/// count current before it steps (1: every loop runs on the caller). Answers the count in use,
/// which is lower than asked when the process has fewer usable cores (a spinning worker on a
/// shared core only slows the others). Call from the thread that steps the worlds.
int UsePhysicsThreads(int threads);

/// The single-threaded dispatcher, telling the contact tracker of every manifold it frees.
class TrackingDispatcher : public btCollisionDispatcher {
public:
    TrackingDispatcher(btCollisionConfiguration* config, ContactTracker* tracker)
        : btCollisionDispatcher(config), tracker_(tracker) {}
    void releaseManifold(btPersistentManifold* manifold) override {
        if (tracker_) tracker_->Release(*manifold);
        btCollisionDispatcher::releaseManifold(manifold);
    }
    void StopTracking() { tracker_ = nullptr; }

private:
    ContactTracker* tracker_;
};

/// Bullet's multi-threaded dispatcher finds each pair's contacts on whichever worker takes the
/// pair and appends new manifolds per worker, so their order (which the island solver and the
/// contact events follow) would change from run to run. This one records, for every manifold
/// made or released during the parallel pass, the index of the pair and its rank within the
/// pair, and applies them afterwards in pair order: the same order on every run with the same
/// thread count.
class OrderedDispatcher : public btCollisionDispatcherMt {
public:
    OrderedDispatcher(btCollisionConfiguration* config, ContactTracker* tracker);
    void StopTracking() { tracker_ = nullptr; }

    btPersistentManifold* getNewManifold(const btCollisionObject* body0,
                                         const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

    struct Change {
        int pair;
        int rank;
        btPersistentManifold* manifold;
    };

private:
    static void OrderedNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                    const btDispatcherInfo& info);
    Change Note(btPersistentManifold* manifold);

    void Release(btPersistentManifold* manifold);

    ContactTracker* tracker_;
    bool parallel_ = false;
    const btBroadphasePair* pairs_ = nullptr;
    // One list per scheduler thread, indexed by btGetCurrentThreadIndex().
    std::vector<std::vector<Change>> made_;
    std::vector<std::vector<Change>> released_;
    std::vector<Change> merged_;
};

}  // namespace engine::physics
