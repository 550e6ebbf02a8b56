/*
 * Keeps a record for each manifold that has had points and compares the pair's state before and
 * after a step to build the enter, stay and exit lists. Between two gathers, Release parks the
 * state of freed manifolds in released_; the next Gather hands it to a new manifold with the same
 * key, or turns what is left into exits. Changes are collected first, then sorted by key, and only
 * then are contact points copied out, so the output order does not depend on Bullet's manifold
 * order.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"

namespace engine::physics {

ContactTracker::ContactTracker() {
    records_.reserve(kReservedPairs * 4);
    changes_.reserve(kReservedPairs);
    exits_.reserve(kReservedPairs);
    released_.reserve(kReservedPairs);
}

void ContactTracker::Exit(const PairInfo& info, Vec3 velocity) {
    exits_.push_back({info, velocity, State::In, false});
}

// Recycles the manifold's record, first parking a copy of its state if the pair was near or in.
// The copy is needed because a different pair may take over the record during the next Gather.
void ContactTracker::Release(btPersistentManifold& manifold) {
    const int id = manifold.m_companionIdA;
    if (id <= 0 || static_cast<size_t>(id) > records_.size()) return;
    manifold.m_companionIdA = 0;
    Record& r = records_[static_cast<size_t>(id - 1)];
    if (r.valid && r.state != State::None)
        released_.push_back({r.info, r.velocity, r.state, false});
    r.valid = false;
    r.state = State::None;
    // Links are 1 + index like the companion ids, so 0 ends the list: freeing id 3 on an empty
    // list stores nextFree 0 and freeList_ 3, and the next new pair gets records_[2].
    r.nextFree = freeList_;
    freeList_ = static_cast<uint32_t>(id);
}

void ContactTracker::Gather(btDispatcher& dispatcher, bool allStays, Resolve resolve, Alive alive,
                            const void* context, StepEvents& out) {
    out.contactEnter.clear();
    out.contactStay.clear();
    out.contactExit.clear();
    out.triggerEnter.clear();
    out.triggerStay.clear();
    out.triggerExit.clear();
    out.points.clear();
    if (out.points.capacity() < kReservedPoints) {
        for (auto* list : {&out.contactEnter, &out.contactStay, &out.contactExit, &out.triggerEnter,
                           &out.triggerStay, &out.triggerExit})
            list->reserve(kReservedPairs);
        out.points.reserve(kReservedPoints);
    }
    changes_.clear();
    exits_.clear();
    const auto byKey = [](const Gone& a, const Gone& b) { return a.info.key < b.info.key; };
    // The binary search below needs this order; marking an entry as taken leaves its key, and so
    // the order, unchanged.
    std::sort(released_.begin(), released_.end(), byKey);

    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        int id = m->m_companionIdA;
        if (points == 0) {
            // No points: the pair is not there this step.
            if (id > 0) {
                Record& r = records_[static_cast<size_t>(id - 1)];
                if (r.valid && r.state == State::In) Exit(r.info, r.velocity);
                // The record stays bound to the manifold, so when points come back the pair starts
                // again from None with its info still resolved.
                r.state = State::None;
            }
            continue;
        }
        if (id <= 0) {
            if (freeList_) {
                id = static_cast<int>(freeList_);
                freeList_ = records_[freeList_ - 1].nextFree;
            } else {
                records_.emplace_back();
                id = static_cast<int>(records_.size());
            }
            m->m_companionIdA = id;
            Record& r = records_[static_cast<size_t>(id - 1)];
            r.state = State::None;
            r.velocity = {};
            // A pair that is not to be reported keeps its record with valid false, so later steps
            // skip it without resolving it again.
            r.valid = resolve(context, *m, r.info);
            if (r.valid && !released_.empty()) {
                // The same pair's manifold freed since the last step: this one carries on.
                Gone probe;
                probe.info.key = r.info.key;
                auto it = std::lower_bound(released_.begin(), released_.end(), probe, byKey);
                if (it != released_.end() && !it->taken && it->info.key == r.info.key) {
                    it->taken = true;
                    r.state = it->state;
                    r.velocity = it->velocity;
                }
            }
        }
        Record& r = records_[static_cast<size_t>(id - 1)];
        if (!r.valid) continue;
        bool touching = false;
        bool resting = false;
        for (int k = 0; k < points; ++k) {
            const btScalar d = m->getContactPoint(k).getDistance();
            if (d <= 0) {
                touching = true;
                break;
            }
            if (d <= kRestingSlop) resting = true;
        }
        const State before = r.state;
        // Entering needs a gap of 0 or less, staying only one within the slop: at 0.003 m a Near
        // pair stays Near while an In pair stays In.
        const bool in = touching || (resting && before == State::In);
        // Must run before the velocity below is refreshed, so that the exit carries the value
        // stored by an earlier gather.
        if (!in && before == State::In) Exit(r.info, r.velocity);
        // Kept from the step the pair came near; fresh while it touches.
        if (before != State::Near) r.velocity = FromBt(*r.info.velocityA - *r.info.velocityB);
        if (in) {
            if (before != State::In)
                changes_.push_back({r.info.key, static_cast<uint32_t>(id - 1), true, touching, m});
            else if (allStays ||
                     (r.info.trigger
                          ? r.info.tagA->hearsTriggerStay || r.info.tagB->hearsTriggerStay
                          : r.info.tagA->hearsContactStay || r.info.tagB->hearsContactStay))
                changes_.push_back({r.info.key, static_cast<uint32_t>(id - 1), false, touching, m});
            r.state = State::In;
        } else {
            r.state = State::Near;
        }
    }
    // What no new manifold claimed is gone: pairs that were in become exits, near ones vanish
    // silently.
    for (const Gone& g : released_)
        if (!g.taken && g.state == State::In) exits_.push_back(g);
    released_.clear();

    std::sort(changes_.begin(), changes_.end(),
              [](const Change& a, const Change& b) { return a.key < b.key; });
    for (const Change& c : changes_) {
        const Record& r = records_[c.record];
        ContactPair pair = r.info.pair;
        pair.relativeVelocity = r.velocity;
        pair.firstPoint = static_cast<uint32_t>(out.points.size());
        // Touching points when there are any; the resting ones otherwise.
        const btScalar limit = c.touching ? btScalar(0) : btScalar(kRestingSlop);
        // With gaps of -0.001 and 0.003 m the limit is 0 and only the first point is copied; with
        // 0.003 and 0.008 m it is the slop, and again only the first passes.
        for (int k = 0; k < c.manifold->getNumContacts(); ++k) {
            const btManifoldPoint& pt = c.manifold->getContactPoint(k);
            if (pt.getDistance() > limit) continue;
            ContactPoint cp;
            cp.point =
                FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            cp.normal = FromBt(r.info.swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            cp.separation = pt.getDistance();
            out.points.push_back(cp);
        }
        pair.pointCount = static_cast<uint32_t>(out.points.size()) - pair.firstPoint;
        if (r.info.trigger)
            (c.enter ? out.triggerEnter : out.triggerStay).push_back(pair);
        else
            (c.enter ? out.contactEnter : out.contactStay).push_back(pair);
    }

    // Exits hold copies of the pair info, so they need neither record nor manifold, but a collider
    // may have been destroyed since the copy was made.
    std::sort(exits_.begin(), exits_.end(), byKey);
    for (const Gone& g : exits_) {
        if (!alive(context, g.info.pair.colliderA) || !alive(context, g.info.pair.colliderB))
            continue;
        ContactPair pair = g.info.pair;
        pair.relativeVelocity = g.velocity;
        pair.firstPoint = 0;
        pair.pointCount = 0;
        (g.info.trigger ? out.triggerExit : out.contactExit).push_back(pair);
    }
}

}  // namespace engine::physics
