/*
 * Keeps the colliders of each body and moves them in and out of the Bullet world. A solid collider
 * has no collision object of its own: it becomes part of its body's shape, so adding, removing or
 * switching one ends in RebuildShape. A trigger owns a btCollisionObject that enters and leaves
 * the world through AddTrigger and RemoveTrigger. Contact code goes the other way, from an
 * object's tag and a child index back to a collider.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine::physics {

using namespace world_detail;

// --- Colliders ---------------------------------------------------------------------------

ColliderId PhysicsWorld::Impl::NewCollider(BodyId bodyId, BodyRecord& body,
                                           const ColliderDesc& desc) {
    Impl& w = *this;
    BodyRecord* b = &body;
    auto rec = std::make_unique<ColliderRecord>();
    rec->desc = desc;
    rec->body = bodyId;
    rec->serial = w.nextSerial++;
    rec->local = ToBt(desc.localPose);
    rec->shape = MakeShape(desc);
    const ColliderId id = w.colliders.Insert(std::move(rec));
    ColliderRecord& c = *w.colliders.Get(id);
    b->colliders.push_back(id);
    // A new record hears both stays by default and the body's flags are the OR over its solid
    // colliders, so one more solid collider makes both true without a rescan.
    if (!desc.isTrigger) b->tag.hearsContactStay = b->tag.hearsTriggerStay = true;
    if (desc.isTrigger) {
        c.tag.kind = ObjectTag::Kind::Trigger;
        c.tag.serial = c.serial;
        c.tag.slot = id.index;
        c.tag.bodySlot = bodyId.index;
        c.tag.dynamic = b->motion == MotionType::Dynamic;
        c.tag.moving = b->motion != MotionType::Static;
        c.trigger = std::make_unique<btCollisionObject>();
        c.trigger->setCollisionShape(c.shape.get());
        c.trigger->setUserPointer(&c.tag);
        // Bullet's user index holds the trigger's layer from here on. A layer of 32 or more falls
        // back to 0, so 40 is stored as 0, whereas SetColliderLayer ignores a layer out of its
        // range.
        c.trigger->setUserIndex(static_cast<int>(desc.layer < 32 ? desc.layer : 0));
        ++b->triggerCount;
    }
    return id;
}

ColliderId PhysicsWorld::AddCollider(BodyId bodyId, const ColliderDesc& desc) {
    Impl& w = *impl_;
    BodyRecord* b = w.Body(bodyId);
    if (!b) return {};
    const ColliderId id = w.NewCollider(bodyId, *b, desc);
    ColliderRecord& c = *w.colliders.Get(id);
    if (c.trigger)
        w.AddTrigger(c);
    else
        w.RebuildShape(*b);
    return id;
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
    Impl& w = *impl_;
    ColliderRecord* c = w.colliders.Get(id);
    if (!c) return;
    BodyRecord* b = w.Body(c->body);
    // A disabled trigger has already left the world and has no broadphase handle, so it must not
    // be removed again.
    if (c->trigger && c->trigger->getBroadphaseHandle()) w.RemoveTrigger(*c);
    const bool solid = !c->desc.isTrigger;
    if (b) std::erase(b->colliders, id);
    if (b && c->trigger) --b->triggerCount;
    // The compound still points at the shape: rebuild before the shape goes.
    if (b && solid) {
        c->enabled = false;
        w.RebuildShape(*b);
    }
    // Erasing the record destroys its shape and trigger object, so this comes after the world and
    // the compound have let go of them.
    w.colliders.Erase(id);
}

bool PhysicsWorld::IsAlive(ColliderId id) const {
    return impl_->colliders.Get(id) != nullptr;
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    ColliderRecord* c = w.colliders.Get(id);
    // Leaving on an unchanged state keeps AddTrigger from entering the same object twice and
    // spares a solid body the rebuild.
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    if (c->trigger) {
        if (enabled)
            w.AddTrigger(*c);
        else
            w.RemoveTrigger(*c);
    } else if (BodyRecord* b = w.Body(c->body)) {
        w.RebuildShape(*b);
    }
}

bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.Get(id);
    return c && c->enabled;
}

BodyId PhysicsWorld::GetColliderBody(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.Get(id);
    return c ? c->body : BodyId{};
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.Get(id);
    return c && c->desc.isTrigger;
}

uint32_t PhysicsWorld::GetColliderLayer(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.Get(id);
    if (!c) return 0;
    return c->trigger ? static_cast<uint32_t>(c->trigger->getUserIndex()) : GetLayer(c->body);
}

void PhysicsWorld::SetColliderLayer(ColliderId id, uint32_t layer) {
    ColliderRecord* c = impl_->colliders.Get(id);
    if (!c || !c->trigger || layer >= LayerMatrix::kLayerCount) return;
    c->trigger->setUserIndex(static_cast<int>(layer));
    // Replaces the proxy so that pairs cached under the old layer are dropped. A disabled trigger
    // has no proxy and just keeps the number for its next AddTrigger.
    if (c->trigger->getBroadphaseHandle()) impl_->world->refreshBroadphaseProxy(c->trigger.get());
}

void* PhysicsWorld::GetColliderUserPointer(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.Get(id);
    return c ? c->desc.userPointer : nullptr;
}

uint64_t PhysicsWorld::GetColliderUserIndex(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.Get(id);
    return c ? c->desc.userIndex : 0;
}

Vec3 PhysicsWorld::ClosestPoint(ColliderId id, Vec3 point) const {
    const ColliderRecord* c = impl_->colliders.Get(id);
    const BodyRecord* b = c ? impl_->Body(c->body) : nullptr;
    if (!b) return point;
    // The collider's world pose is the body's pose times the local pose. With a body at (10, 0, 0)
    // and a local offset of (0, 1, 0), both unrotated, the point (10, 5, 0) becomes (0, 4, 0) in
    // the collider's frame.
    const btTransform t = impl_->PoseOf(*b) * c->local;
    bool inside = false;
    const btVector3 q = ClosestPointLocal(c->desc, t.invXform(ToBt(point)), inside);
    return inside ? point : FromBt(t * q);
}

Aabb PhysicsWorld::GetColliderBounds(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.Get(id);
    const BodyRecord* b = c ? impl_->Body(c->body) : nullptr;
    if (!b || !c->shape) return {};
    btVector3 lo, hi;
    c->shape->getAabb(impl_->PoseOf(*b) * c->local, lo, hi);
    return {FromBt(lo), FromBt(hi)};
}

void PhysicsWorld::Impl::AddTrigger(ColliderRecord& c) {
    BodyRecord* b = Body(c.body);
    btCollisionObject& o = *c.trigger;
    const bool moving = b && b->motion != MotionType::Static;
    o.setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    // Must precede addCollisionObject, which takes the proxy's bounds from this transform.
    if (b) o.setWorldTransform(PoseOf(*b) * c.local);
    c.tag.solid = true;
    ReserveProxy();
    world->addCollisionObject(&o);
    // Bullet skips a pair whose objects are both inactive, so a moving trigger stays awake to
    // notice sleeping bodies, while a static one sleeps. Forced, because setActivationState
    // refuses to leave DISABLE_DEACTIVATION.
    o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::RemoveTrigger(ColliderRecord& c) {
    world->removeCollisionObject(c.trigger.get());
    c.tag.solid = false;
}

ColliderRecord* PhysicsWorld::Impl::ColliderOf(const ObjectTag& tag, int child) const {
    if (tag.kind == ObjectTag::Kind::Trigger) return colliders.At(tag.slot);
    const BodyRecord* b = bodies.At(tag.slot);
    if (!b || b->children.empty()) return nullptr;
    // A lone child is the answer whatever the index says, so -1 works here; with three children
    // only 0 to 2 resolve.
    if (b->children.size() == 1) return colliders.Get(b->children[0]);
    if (child < 0 || child >= static_cast<int>(b->children.size())) return nullptr;
    return colliders.Get(b->children[static_cast<size_t>(child)]);
}

ColliderId PhysicsWorld::Impl::ColliderIdOf(const ObjectTag& tag, int child) const {
    // Same mapping as ColliderOf but giving the handle; the two must change together, since
    // ResolvePair combines their results.
    if (tag.kind == ObjectTag::Kind::Trigger) return colliders.IdAt(tag.slot);
    const BodyRecord* b = bodies.At(tag.slot);
    if (!b || b->children.empty()) return {};
    if (b->children.size() == 1) return b->children[0];
    if (child < 0 || child >= static_cast<int>(b->children.size())) return {};
    return b->children[static_cast<size_t>(child)];
}

}  // namespace engine::physics
