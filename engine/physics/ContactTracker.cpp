#include "engine/physics/ContactTracker.h"

#include <algorithm>

namespace engine::physics {

ContactTracker::ContactTracker() {
    gathered_.reserve(kReservedPairs);
    current_.reserve(kReservedPairs);
    previous_.reserve(kReservedPairs);
    raw_.reserve(kReservedPoints);
}

void ContactTracker::BeginStep() {
    gathered_.clear();
    raw_.clear();
}

void ContactTracker::AddPoint(const PairKey& key, const ContactPair& pair, bool trigger,
                              const ContactPoint& point, bool touching) {
    // Points of one manifold arrive together, so most points extend the last entry.
    if (gathered_.empty() || gathered_.back().key != key ||
        gathered_.back().rawFirst + gathered_.back().rawCount != raw_.size()) {
        gathered_.push_back({key, pair, trigger, false, static_cast<uint32_t>(raw_.size()), 0,
                             false, static_cast<uint32_t>(gathered_.size())});
    }
    if (touching)
        gathered_.back().touching = true;
    else if (point.separation <= kRestingSlop)
        gathered_.back().resting = true;
    else
        return;
    raw_.push_back(point);
    ++gathered_.back().rawCount;
}

void ContactTracker::Finish(StepEvents& out, const std::function<bool(ColliderId)>& alive) {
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

    // Stable by the gather order, but in place: std::stable_sort allocates a buffer every step.
    std::sort(gathered_.begin(), gathered_.end(), [](const Entry& a, const Entry& b) {
        return a.key < b.key || (a.key == b.key && a.order < b.order);
    });
    current_.clear();
    for (size_t i = 0; i < gathered_.size();) {
        Entry merged = gathered_[i];
        merged.pair.firstPoint = static_cast<uint32_t>(out.points.size());
        size_t j = i;
        for (; j < gathered_.size() && gathered_[j].key == merged.key; ++j) {
            merged.touching = merged.touching || gathered_[j].touching;
            merged.resting = merged.resting || gathered_[j].resting;
        }
        // Touching points when there are any; the resting ones otherwise.
        for (size_t k = i; k < j; ++k) {
            const Entry& e = gathered_[k];
            for (uint32_t q = e.rawFirst; q < e.rawFirst + e.rawCount; ++q)
                if (!merged.touching || raw_[q].separation <= 0) out.points.push_back(raw_[q]);
        }
        merged.pair.pointCount = static_cast<uint32_t>(out.points.size()) - merged.pair.firstPoint;
        current_.push_back(merged);
        i = j;
    }

    auto exit = [&](const Entry& e) {
        if (!e.touching || !alive(e.pair.colliderA) || !alive(e.pair.colliderB)) return;
        ContactPair pair = e.pair;
        pair.firstPoint = 0;
        pair.pointCount = 0;
        (e.trigger ? out.triggerExit : out.contactExit).push_back(pair);
    };
    size_t p = 0;
    size_t c = 0;
    while (p < previous_.size() || c < current_.size()) {
        if (c == current_.size() || (p < previous_.size() && previous_[p].key < current_[c].key)) {
            exit(previous_[p++]);
            continue;
        }
        Entry& e = current_[c++];
        const Entry* before = nullptr;
        if (p < previous_.size() && previous_[p].key == e.key) before = &previous_[p++];
        if (before && !before->touching) e.pair.relativeVelocity = before->pair.relativeVelocity;
        if (!e.touching && e.resting && before && before->touching) e.touching = true;
        if (!e.touching) {
            if (before) exit(*before);
        } else if (before && before->touching) {
            (e.trigger ? out.triggerStay : out.contactStay).push_back(e.pair);
        } else {
            (e.trigger ? out.triggerEnter : out.contactEnter).push_back(e.pair);
        }
    }
    previous_.swap(current_);
}

}  // namespace engine::physics
