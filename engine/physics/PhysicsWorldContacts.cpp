#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/BulletMath.h"

namespace engine::physics {

using namespace world_detail;

// --- Contacts ----------------------------------------------------------------------------

void PhysicsWorld::Impl::GatherContacts() {
    tracker.BeginStep();
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1) continue;
        const bool swap = t1->serial < t0->serial;
        const bool trigger =
            t0->kind == ObjectTag::Kind::Trigger || t1->kind == ObjectTag::Kind::Trigger;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            const ColliderRecord* c0 = ColliderOf(*t0, pt.m_index0);
            const ColliderRecord* c1 = ColliderOf(*t1, pt.m_index1);
            if (!c0 || !c1) continue;
            const ObjectTag* ta = swap ? t1 : t0;
            const ObjectTag* tb = swap ? t0 : t1;
            const ColliderRecord* ca = swap ? c1 : c0;
            const ColliderRecord* cb = swap ? c0 : c1;
            const int ia = swap ? pt.m_index1 : pt.m_index0;
            const int ib = swap ? pt.m_index0 : pt.m_index1;
            ContactPair pair;
            pair.colliderA = ColliderIdOf(*ta, ia);
            pair.colliderB = ColliderIdOf(*tb, ib);
            pair.bodyA = ca->body;
            pair.bodyB = cb->body;
            const BodyRecord* ba = Body(ca->body);
            const BodyRecord* bb = Body(cb->body);
            pair.relativeVelocity =
                FromBt((ba ? ba->preVelocity : kZero) - (bb ? bb->preVelocity : kZero));
            ContactPoint cp;
            cp.point =
                FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            cp.normal = FromBt(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            cp.separation = pt.getDistance();
            tracker.AddPoint({ta->serial, ca->serial, tb->serial, cb->serial}, pair, trigger, cp,
                             pt.getDistance() <= 0);
        }
    }
    tracker.Finish(events, [this](ColliderId id) { return colliders.Get(id) != nullptr; });
}

}  // namespace engine::physics
