/*
 * Answers whether two overlapping proxies become a pair, from the tag behind each object's user
 * pointer and the layer in its user index, so both must be current when a proxy is created or
 * refreshed.
 */
#include "engine/physics/LayerFilter.h"

#include "engine/physics/ObjectTag.h"

namespace engine::physics {

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                          btBroadphaseProxy* proxy1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
    const auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
    if (!t0 || !t1) return false;
    if (!t0->solid || !t1->solid) return false;
    if (t0->bodySlot == t1->bodySlot) return false;
    // A negative user index becomes a huge unsigned value, which the matrix answers with false, so
    // an object without a layer pairs with nothing.
    if (!matrix_.Collides(static_cast<uint32_t>(o0->getUserIndex()),
                          static_cast<uint32_t>(o1->getUserIndex())))
        return false;
    const bool trigger =
        t0->kind == ObjectTag::Kind::Trigger || t1->kind == ObjectTag::Kind::Trigger;
    // Triggers report anything that moves; solid pairs need a dynamic side to be worth solving.
    return trigger ? (t0->moving || t1->moving) : (t0->dynamic || t1->dynamic);
}

}  // namespace engine::physics
