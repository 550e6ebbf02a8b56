#pragma once
// Generation-checked storage behind the world's handles. Items live on the heap so Bullet may
// hold pointers into them; freed slots are reused last-freed-first, which keeps the iteration
// order a pure function of the calls made.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Id.h"

namespace engine::physics {

/// Slots of T addressed by Id<Tag>.
template <class T, class Tag>
class SlotArray {
public:
    /// Stores `item` and returns its handle.
    Id<Tag> Insert(std::unique_ptr<T> item) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        slots_[index].item = std::move(item);
        return {index, slots_[index].generation};
    }
    /// The item, or null when the handle is stale.
    T* Get(Id<Tag> id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.item.get() : nullptr;
    }
    /// Destroys the item; the handle and its copies read as missing from now on.
    void Erase(Id<Tag> id) {
        if (!Get(id)) return;
        Slot& s = slots_[id.index];
        s.item.reset();
        ++s.generation;
        free_.push_back(id.index);
    }
    /// Number of slots, live or free; use with At().
    uint32_t Capacity() const { return static_cast<uint32_t>(slots_.size()); }
    /// Item in slot `index`, or null when free.
    T* At(uint32_t index) const { return slots_[index].item.get(); }
    /// Handle of the live item in slot `index`.
    Id<Tag> IdAt(uint32_t index) const { return {index, slots_[index].generation}; }

private:
    struct Slot {
        std::unique_ptr<T> item;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace engine::physics
