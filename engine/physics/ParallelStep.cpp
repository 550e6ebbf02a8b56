#include "engine/physics/ParallelStep.h"

#include <algorithm>
#include <thread>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <LinearMath/btThreads.h>

namespace engine::physics {
namespace {

// The pair the calling worker is colliding and how many manifolds it has made or released for it.
thread_local int tlOrderedPair = -1;
thread_local int tlOrderedRank = 0;

bool ChangeBefore(const OrderedDispatcher::Change& a, const OrderedDispatcher::Change& b) {
    return a.pair != b.pair ? a.pair < b.pair : a.rank < b.rank;
}

}  // namespace

int DefaultPhysicsThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 8);
}

int UsePhysicsThreads(int threads) {
    // One scheduler per thread count: a scheduler's count cannot change safely while its workers
    // may still be looking for work (they read its job queues as it rebuilds them), so a world
    // with another count switches schedulers instead, which Bullet allows between steps. Never
    // freed: their workers sleep between steps and live as long as the process.
    static btITaskScheduler* schedulers[BT_MAX_THREAD_COUNT + 1] = {};
    if (threads <= 1) return 1;
    threads = std::min(threads, static_cast<int>(BT_MAX_THREAD_COUNT));
    btITaskScheduler*& scheduler = schedulers[threads];
    if (!scheduler) {
        scheduler = btCreateDefaultTaskScheduler();
        if (!scheduler) return 1;  // a Bullet built without BT_THREADSAFE
        // Before its first job: no worker looks at the queues yet.
        scheduler->setNumThreads(threads);
    }
    if (btITaskScheduler* current = btGetTaskScheduler(); current != scheduler) {
        // The previous scheduler's workers stop spinning for work they will not get.
        if (current) current->sleepWorkerThreadsHint();
        btSetTaskScheduler(scheduler);
    }
    return scheduler->getNumThreads();
}

OrderedDispatcher::OrderedDispatcher(btCollisionConfiguration* config, ContactTracker* tracker)
    : btCollisionDispatcherMt(config), tracker_(tracker) {
    // The scheduler may later run more threads than it does now (another world's count).
    const int slots =
        std::max(btGetTaskScheduler()->getMaxNumThreads(), btGetTaskScheduler()->getNumThreads());
    m_batchManifoldsPtr.resize(slots);
    m_batchReleasePtr.resize(slots);
    made_.resize(static_cast<size_t>(slots));
    released_.resize(static_cast<size_t>(slots));
    setNearCallback(&OrderedDispatcher::OrderedNearCallback);
}

void OrderedDispatcher::OrderedNearCallback(btBroadphasePair& pair,
                                            btCollisionDispatcher& dispatcher,
                                            const btDispatcherInfo& info) {
    auto& self = static_cast<OrderedDispatcher&>(dispatcher);
    tlOrderedPair = static_cast<int>(&pair - self.pairs_);
    tlOrderedRank = 0;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    tlOrderedPair = -1;
}

OrderedDispatcher::Change OrderedDispatcher::Note(btPersistentManifold* manifold) {
    return {tlOrderedPair, tlOrderedRank++, manifold};
}

btPersistentManifold* OrderedDispatcher::getNewManifold(const btCollisionObject* body0,
                                                        const btCollisionObject* body1) {
    btPersistentManifold* m = btCollisionDispatcherMt::getNewManifold(body0, body1);
    if (parallel_) made_[static_cast<size_t>(btGetCurrentThreadIndex())].push_back(Note(m));
    return m;
}

void OrderedDispatcher::releaseManifold(btPersistentManifold* manifold) {
    if (parallel_) {
        released_[static_cast<size_t>(btGetCurrentThreadIndex())].push_back(Note(manifold));
        return;
    }
    Release(manifold);
}

void OrderedDispatcher::Release(btPersistentManifold* manifold) {
    if (tracker_) tracker_->Release(*manifold);
    btCollisionDispatcherMt::releaseManifold(manifold);
}

void OrderedDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                                  const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
    if (pairCache->getNumOverlappingPairs() == 0) return;
    const int before = m_manifoldsPtr.size();
    pairs_ = pairCache->getOverlappingPairArrayPtr();
    parallel_ = true;
    // Bullet appends the new manifolds per thread; the releases are held back here.
    btCollisionDispatcherMt::dispatchAllCollisionPairs(pairCache, info, dispatcher);
    parallel_ = false;
    pairs_ = nullptr;

    auto gather = [this](std::vector<std::vector<Change>>& lists) {
        merged_.clear();
        for (auto& list : lists) {
            merged_.insert(merged_.end(), list.begin(), list.end());
            list.clear();
        }
        std::sort(merged_.begin(), merged_.end(), &ChangeBefore);
    };
    gather(made_);
    // The new manifolds take the places Bullet gave them, in pair order.
    if (before + static_cast<int>(merged_.size()) == m_manifoldsPtr.size())
        for (size_t i = 0; i < merged_.size(); ++i)
            m_manifoldsPtr[before + static_cast<int>(i)] = merged_[i].manifold;
    for (int i = before; i < m_manifoldsPtr.size(); ++i) m_manifoldsPtr[i]->m_index1a = i;
    gather(released_);
    for (const Change& c : merged_) Release(c.manifold);
}

}  // namespace engine::physics
