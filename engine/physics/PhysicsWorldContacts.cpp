/*
 * Turns Bullet's contact manifolds into collider pairs in a fixed order and keeps track of which
 * colliders hear stay events. GatherContacts gives the tracker ResolvePair as a callback, together
 * with the step's events. Stay flags live on each collider record and are copied to the tag of the
 * Bullet object: a trigger's own, or the body's for its solid colliders together.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/BulletMath.h"

namespace engine::physics {

using namespace world_detail;

// --- Contacts ----------------------------------------------------------------------------

bool PhysicsWorld::Impl::ResolvePair(const void* context, const btPersistentManifold& m,
                                     PairInfo& info) {
    const Impl& w = *static_cast<const Impl*>(context);
    const ObjectTag* t0 = TagOf(m.getBody0());
    const ObjectTag* t1 = TagOf(m.getBody1());
    if (!t0 || !t1 || m.getNumContacts() == 0) return false;
    // Every point of a manifold is between the same two colliders (a compound's child pairs
    // each have a manifold of their own).
    const btManifoldPoint& pt = m.getContactPoint(0);
    // Bullet may give the bodies in either order; the lower serial becomes A, so serials 7 and 3
    // are swapped, 3 and 7 are not, and the pair keeps its key.
    const bool swap = t1->serial < t0->serial;
    const ObjectTag* ta = swap ? t1 : t0;
    const ObjectTag* tb = swap ? t0 : t1;
    const int ia = swap ? pt.m_index1 : pt.m_index0;
    const int ib = swap ? pt.m_index0 : pt.m_index1;
    const ColliderRecord* ca = w.ColliderOf(*ta, ia);
    const ColliderRecord* cb = w.ColliderOf(*tb, ib);
    if (!ca || !cb) return false;
    // Collider serials come from a growing counter, so unlike slots they are not reused for a
    // later collider.
    info.key = {ta->serial, ca->serial, tb->serial, cb->serial};
    info.pair = {};
    info.pair.colliderA = w.ColliderIdOf(*ta, ia);
    info.pair.colliderB = w.ColliderIdOf(*tb, ib);
    info.pair.bodyA = ca->body;
    info.pair.bodyB = cb->body;
    const BodyRecord* ba = w.Body(ca->body);
    const BodyRecord* bb = w.Body(cb->body);
    // Points into the body record instead of copying, so info must not outlive it.
    info.velocityA = ba ? &ba->preVelocity : &kZero;
    info.velocityB = bb ? &bb->preVelocity : &kZero;
    info.tagA = ta;
    info.tagB = tb;
    info.trigger = ta->kind == ObjectTag::Kind::Trigger || tb->kind == ObjectTag::Kind::Trigger;
    info.swap = swap;
    return true;
}

void PhysicsWorld::Impl::GatherContacts() {
    // The callbacks are plain functions without captures; `this` travels as their context.
    tracker.Gather(
        *dispatcher, !listenersOnly, &Impl::ResolvePair,
        [](const void* context, ColliderId id) {
            return static_cast<const Impl*>(context)->colliders.Get(id) != nullptr;
        },
        this, events);
}

void PhysicsWorld::Impl::RefreshHearsStay(BodyRecord& b) {
    bool contact = false;
    bool trigger = false;
    for (ColliderId id : b.colliders) {
        const ColliderRecord* c = colliders.Get(id);
        // Triggers carry their flags on their own tag; disabled solid colliders still count.
        if (!c || c->trigger) continue;
        contact = contact || c->hearsContactStay;
        trigger = trigger || c->hearsTriggerStay;
    }
    b.tag.hearsContactStay = contact;
    b.tag.hearsTriggerStay = trigger;
}

void PhysicsWorld::SetListenersOnly(bool listenersOnly) {
    Impl& w = *impl_;
    if (w.listenersOnly == listenersOnly) return;
    // RefreshFeedback reads the setting, so it is stored before the joints are gone through.
    w.listenersOnly = listenersOnly;
    for (uint32_t i = 0; i < w.joints.Capacity(); ++i)
        if (JointRecord* j = w.joints.At(i)) w.RefreshFeedback(*j);
}

void PhysicsWorld::SetColliderHearsStay(ColliderId id, bool triggerStays, bool hears) {
    Impl& w = *impl_;
    ColliderRecord* c = w.colliders.Get(id);
    if (!c) return;
    bool& flag = triggerStays ? c->hearsTriggerStay : c->hearsContactStay;
    if (flag == hears) return;
    flag = hears;
    if (c->trigger) {
        c->tag.hearsContactStay = c->hearsContactStay;
        c->tag.hearsTriggerStay = c->hearsTriggerStay;
    } else if (BodyRecord* b = w.Body(c->body)) {
        w.RefreshHearsStay(*b);
    }
}

void PhysicsWorld::SetAllCollidersHearStay() {
    Impl& w = *impl_;
    for (uint32_t i = 0; i < w.colliders.Capacity(); ++i)
        if (ColliderRecord* c = w.colliders.At(i))
            c->hearsContactStay = c->hearsTriggerStay = c->tag.hearsContactStay =
                c->tag.hearsTriggerStay = true;
    // Set directly, without RefreshHearsStay, so a body with no solid collider is marked too.
    for (uint32_t i = 0; i < w.bodies.Capacity(); ++i)
        if (BodyRecord* b = w.bodies.At(i))
            b->tag.hearsContactStay = b->tag.hearsTriggerStay = true;
}

}  // namespace engine::physics
