#pragma once
// Turns the touching points found after a step into enter / stay / exit lists by diffing sorted
// pair keys against the previous step. Keys are creation serials, never addresses.
#include <compare>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/physics/ContactPair.h"
#include "engine/physics/ContactPoint.h"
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

/// Remembers last step's pairs and reports what changed. Pairs that are near but not yet
/// touching are tracked too: Bullet's solver already slows a body down on the step before its
/// surfaces meet, so the impact velocity is the one recorded when the pair first came near.
/// A pair enters only when a point touches; once in, it stays while a point is within
/// kRestingSlop, because a body resting on another hovers a few micrometres either side of zero.
class ContactTracker {
public:
    /// Gap in metres up to which a touching pair keeps touching.
    static constexpr float kRestingSlop = 0.005f;
    /// Pairs and points the lists hold before they first grow: enough for a few dozen ragdolls
    /// tumbling at once, so a level in play does not allocate when a pile first gets busy.
    static constexpr size_t kReservedPairs = 1024;
    static constexpr size_t kReservedPoints = 4096;

    ContactTracker();

    /// Forgets the points gathered so far (the previous step's pairs stay for the diff).
    void BeginStep();
    /// Adds one manifold point of pair `key` (`touching`: distance <= 0); `pair` carries the ids
    /// and this step's relative velocity.
    void AddPoint(const PairKey& key, const ContactPair& pair, bool trigger,
                  const ContactPoint& point, bool touching);
    /// Sorts the gathered pairs, diffs them against the previous step and fills the six pair
    /// lists and the points of `out`. Exits of pairs with a collider that `alive` rejects are
    /// dropped.
    void Finish(StepEvents& out, const std::function<bool(ColliderId)>& alive);

private:
    struct Entry {
        PairKey key;
        ContactPair pair;
        bool trigger = false;
        bool touching = false;
        uint32_t rawFirst = 0;
        uint32_t rawCount = 0;
        bool resting = false;  // a point within kRestingSlop
        uint32_t order = 0;    // place in the gather order, so an in-place sort keeps it stable
    };
    std::vector<Entry> gathered_;
    std::vector<ContactPoint> raw_;
    std::vector<Entry> current_;
    std::vector<Entry> previous_;
};

}  // namespace engine::physics
