/*
 * Hands out registry slots to objects and takes them back, reusing the most recently freed slot
 * before growing the table.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}
size_t& Live() {
    static size_t live = 0;
    return live;
}
}  // namespace

ObjectId ObjectRegistry::Register(Object* object) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    ++Live();
    return {index, slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation)
        return;
    slots[id.index].object = nullptr;
    // Makes old handles stale before the slot is reused: after {5, 1} is unregistered, the next
    // object there gets {5, 2}. Unregistering {5, 1} again then fails the check above and changes
    // nothing.
    ++slots[id.index].generation;
    FreeList().push_back(id.index);
    --Live();
}

size_t ObjectRegistry::LiveCount() {
    return Live();
}

}  // namespace engine
