#include "engine/physics/ParallelStep.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <LinearMath/btThreads.h>

// Bullet's own scheduler marks its parallel loops with these (its large-island solver batches
// only outside one); they are defined in btThreads.cpp without a header.
void btPushThreadsAreRunning();
void btPopThreadsAreRunning();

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
    return std::clamp(UsableCores() - 1, 1, 8);
}

int UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

namespace {

// Bullet's own scheduler puts a worker to sleep after 100 microseconds without work, and a step
// has serial stretches longer than that (the broadphase, island building), so many of its
// parallel loops began by waking threads one semaphore at a time; and it deals the jobs out
// round-robin, so each phase of the large-island solver sent a body's batch to another thread
// than the phase before, and the bodies moved between caches all the time. This one gives every
// thread the same share of each loop (thread k the k-th contiguous run of chunks: with Bullet's
// spatially sorted batches, the same part of the pile in every phase and iteration), lets a
// thread that finishes take chunks from the others, and keeps its workers spinning through the
// gaps of a step: they sleep when the step ends (the world says so) or after kSpinBudget idle.
class StepScheduler final : public btITaskScheduler {
public:
    StepScheduler()
        : btITaskScheduler("engine"), slots_(std::make_unique<Slot[]>(BT_MAX_THREAD_COUNT)) {}
    // Lives as long as the process (its workers are asleep between steps).
    ~StepScheduler() override = default;

    int getMaxNumThreads() const override { return static_cast<int>(BT_MAX_THREAD_COUNT); }
    int getNumThreads() const override { return threads_; }
    void setNumThreads(int threads) override {
        threads_ = std::clamp(threads, 1, static_cast<int>(BT_MAX_THREAD_COUNT));
        while (static_cast<int>(workers_.size()) < threads_ - 1) Spawn();
    }
    void sleepWorkerThreadsHint() override { rest_.store(true, std::memory_order_relaxed); }

    void parallelFor(int begin, int end, int grain, const btIParallelForBody& body) override {
        if (const int chunks = Chunks(begin, end, grain); chunks > 1) {
            Run(&body, nullptr, begin, end, std::max(grain, 1), chunks);
            return;
        }
        body.forLoop(begin, end);
    }
    btScalar parallelSum(int begin, int end, int grain, const btIParallelSumBody& body) override {
        const int chunks = Chunks(begin, end, grain);
        if (chunks <= 1) return body.sumLoop(begin, end);
        sums_.assign(static_cast<size_t>(chunks), btScalar(0));
        Run(nullptr, &body, begin, end, std::max(grain, 1), chunks);
        // In chunk order, whichever thread took which chunk: the same sum on every run.
        btScalar sum = 0;
        for (btScalar s : sums_) sum += s;
        return sum;
    }

private:
    static constexpr uint32_t kClosed = 0xffffffffu;
    static constexpr auto kSpinBudget = std::chrono::microseconds(2000);
    // One per thread (0 the caller), on its own cache line: the next chunk of its share, tagged
    // with the loop's number; and for a worker the ticket it sleeps on.
    struct alignas(64) Slot {
        std::atomic<uint64_t> cursor{0};
        std::atomic<uint32_t> wake{0};
        std::atomic<bool> asleep{false};
    };

    static uint64_t Pack(uint32_t loop, uint32_t next) { return uint64_t(loop) << 32 | next; }

    // Nested loops (a loop body that loops in parallel itself) run inline.
    int Chunks(int begin, int end, int grain) const {
        if (threads_ <= 1 || tlInLoop || end - begin <= grain) return 1;
        grain = std::max(grain, 1);
        return (end - begin + grain - 1) / grain;
    }

    // The first chunk of thread k's share when `chunks` are shared by `parts` threads.
    static int ShareStart(int k, int chunks, int parts) {
        return static_cast<int>(int64_t(k) * chunks / parts);
    }

    void Run(const btIParallelForBody* forBody, const btIParallelSumBody* sumBody, int begin,
             int end, int grain, int chunks) {
        const uint32_t loop = ++loop_;
        const int parts = std::min(threads_, chunks);
        // Closed first: a thread still on the last loop claims nothing while this one is
        // written, because its claim expects the last loop's tag.
        for (int k = 0; k < std::max(parts, lastParts_); ++k)
            slots_[k].cursor.store(Pack(loop, kClosed), std::memory_order_seq_cst);
        lastParts_ = parts;
        forBody_.store(forBody, std::memory_order_release);
        sumBody_.store(sumBody, std::memory_order_release);
        begin_.store(begin, std::memory_order_release);
        end_.store(end, std::memory_order_release);
        grain_.store(grain, std::memory_order_release);
        chunks_.store(chunks, std::memory_order_release);
        parts_.store(parts, std::memory_order_release);
        done_.store(0, std::memory_order_relaxed);
        rest_.store(false, std::memory_order_relaxed);
        btPushThreadsAreRunning();
        for (int k = 0; k < parts; ++k)
            slots_[k].cursor.store(Pack(loop, static_cast<uint32_t>(ShareStart(k, chunks, parts))),
                                   std::memory_order_seq_cst);
        published_.store(loop, std::memory_order_seq_cst);
        for (int k = 1; k < parts; ++k) {
            Slot& slot = slots_[k];
            if (slot.asleep.load(std::memory_order_seq_cst)) {
                slot.wake.fetch_add(1, std::memory_order_seq_cst);
                slot.wake.notify_one();
            }
        }
        Work(loop, 0);
        for (int spins = 0; done_.load(std::memory_order_acquire) < chunks; ++spins) Pause(spins);
        btPopThreadsAreRunning();
    }

    // Runs chunks of loop `loop`: thread `self`'s share first, then what is left of the others'.
    void Work(uint32_t loop, int self) {
        const int parts = parts_.load(std::memory_order_acquire);
        for (int i = 0; i < parts; ++i) {
            const int k = (self + i) % parts;
            Slot& slot = slots_[k];
            for (;;) {
                uint64_t v = slot.cursor.load(std::memory_order_acquire);
                if (uint32_t(v >> 32) != loop || uint32_t(v) == kClosed) return;
                // Read after the tag: if they are already the next loop's, the claim below
                // fails, because that loop closed every share before writing them.
                const int chunks = chunks_.load(std::memory_order_acquire);
                const int chunk = static_cast<int>(uint32_t(v));
                if (chunk >= ShareStart(k + 1, chunks, parts)) break;
                const auto* forBody = forBody_.load(std::memory_order_acquire);
                const auto* sumBody = sumBody_.load(std::memory_order_acquire);
                const int begin = begin_.load(std::memory_order_acquire);
                const int end = end_.load(std::memory_order_acquire);
                const int grain = grain_.load(std::memory_order_acquire);
                if (!slot.cursor.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel,
                                                       std::memory_order_acquire))
                    continue;
                const int b = begin + chunk * grain;
                const int e = std::min(end, b + grain);
                tlInLoop = true;
                if (forBody)
                    forBody->forLoop(b, e);
                else
                    sums_[static_cast<size_t>(chunk)] = sumBody->sumLoop(b, e);
                tlInLoop = false;
                done_.fetch_add(1, std::memory_order_acq_rel);
            }
        }
    }

    static void Pause(int spins) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        // A core shared with other work: let the thread holding a chunk run.
        if ((spins & 1023) == 1023) std::this_thread::yield();
    }

    void Spawn() {
        const int self = static_cast<int>(workers_.size()) + 1;
        std::atomic<bool> started{false};
        workers_.emplace_back([this, self, &started] {
            // Bullet numbers threads as they first ask; one at a time keeps the numbers small.
            btGetCurrentThreadIndex();
            started.store(true, std::memory_order_release);
            started.notify_one();
            Loop(self);
        });
        started.wait(false, std::memory_order_acquire);
        workers_.back().detach();
    }

    void Loop(int self) {
        Slot& slot = slots_[self];
        uint32_t seen = published_.load(std::memory_order_acquire);
        auto idleSince = std::chrono::steady_clock::now();
        for (int spins = 0;; ++spins) {
            if (const uint32_t loop = published_.load(std::memory_order_acquire); loop != seen) {
                Work(loop, self);
                seen = loop;
                idleSince = std::chrono::steady_clock::now();
                spins = 0;
                continue;
            }
            Pause(spins);
            if ((spins & 63) != 0) continue;
            if (!rest_.load(std::memory_order_relaxed) &&
                std::chrono::steady_clock::now() - idleSince < kSpinBudget)
                continue;
            const uint32_t ticket = slot.wake.load(std::memory_order_seq_cst);
            slot.asleep.store(true, std::memory_order_seq_cst);
            if (published_.load(std::memory_order_seq_cst) == seen)
                slot.wake.wait(ticket, std::memory_order_seq_cst);
            slot.asleep.store(false, std::memory_order_relaxed);
            idleSince = std::chrono::steady_clock::now();
        }
    }

    static inline thread_local bool tlInLoop = false;
    int threads_ = 1;
    int lastParts_ = 0;
    uint32_t loop_ = 0;
    std::vector<std::thread> workers_;
    // Fixed: a worker still finishing the last loop reads them while more threads start.
    std::unique_ptr<Slot[]> slots_;
    std::vector<btScalar> sums_;
    alignas(64) std::atomic<uint32_t> published_{0};
    alignas(64) std::atomic<int> done_{0};
    alignas(64) std::atomic<const btIParallelForBody*> forBody_{nullptr};
    std::atomic<const btIParallelSumBody*> sumBody_{nullptr};
    std::atomic<int> begin_{0}, end_{0}, grain_{1}, chunks_{0}, parts_{0};
    std::atomic<bool> rest_{true};
};

}  // namespace

int UsePhysicsThreads(int threads) {
    // One scheduler for every world: each world makes its own count current before it steps
    // (a count can change between loops, from the thread that steps). Never freed: its workers
    // sleep between steps and live as long as the process.
    static StepScheduler* scheduler = nullptr;
    threads =
        std::clamp(threads, 1, std::min(static_cast<int>(BT_MAX_THREAD_COUNT), UsableCores()));
    if (!scheduler) {
        scheduler = new StepScheduler;
        btSetTaskScheduler(scheduler);
    }
    if (scheduler->getNumThreads() != threads) scheduler->setNumThreads(threads);
    return threads;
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
