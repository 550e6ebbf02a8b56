/*
 * Runs ray casts, sphere casts and sphere overlaps against the Bullet world and turns what Bullet
 * reports into collider handles and RayHit values. A query first rejects degenerate input, then
 * passes Bullet a callback struct holding the layer mask and trigger flag; Bullet asks its
 * needsCollision whether an object counts and gives the touches to addSingleResult. Casts take
 * their length from CastLength, and since Bullet answers in fractions of that length, the same
 * value must be used to turn a fraction back into a distance. Results that come as lists are
 * ordered with the colliders' serials, so they do not depend on the order Bullet visits objects.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/BulletMath.h"

namespace engine::physics {

using namespace world_detail;

namespace {

constexpr btScalar kCastLimit = 1e6f;

// Filter shared by the callbacks below. The layer sits in the object's user index; a negative
// index becomes a huge unsigned value and fails the test against 32, which must come first because
// shifting a 32-bit mask by 32 or more is undefined. For layer 3 and mask 8, 8 >> 3 & 1 is 1, so
// the object is accepted.
bool Accepts(const btCollisionObject* o, uint32_t mask, bool triggers) {
    const ObjectTag* t = TagOf(o);
    if (!t || !t->solid) return false;
    if (t->kind == ObjectTag::Kind::Trigger && !triggers) return false;
    const auto layer = static_cast<uint32_t>(o->getUserIndex());
    return layer < 32 && (mask >> layer & 1u) != 0;
}

// Nearest-hit ray. Bullet's base class keeps the object, point and normal but not which part of a
// compound was hit, so this adds the child index.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, uint32_t m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {
        // Selects Bullet's GJK convex cast in place of its default sub-simplex ray test, which is
        // faster but approximate.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                       triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // A ray that starts inside a collider does not see it.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        // For a compound, Bullet puts the child index in m_triangleIndex; a plain convex shape
        // comes without shape info and yields -1. Bullet only reports hits no farther than the
        // current best, so overwriting child keeps it in step with the object the base class
        // stores.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    uint32_t mask;
    bool triggers;
    int child = -1;
};

// Collects hits along the whole ray, in the order Bullet finds them; RayCastAll sorts them
// afterwards.
struct AllRay : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        btScalar fraction;
        btVector3 normal;
    };
    AllRay(uint32_t m, bool t) : mask(m), triggers(t) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                       triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (r.m_hitFraction > 0) {
            m_collisionObject = r.m_collisionObject;
            // A normal given in the object's frame is only rotated into the world, since a
            // direction must not pick up the object's translation.
            const btVector3 n =
                normalInWorld
                    ? r.m_hitNormalLocal
                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hits.push_back({r.m_collisionObject,
                            r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1,
                            r.m_hitFraction, n});
        }
        // m_closestHitFraction is never lowered from its initial 1, so Bullet does not shorten the
        // ray and hits behind the first are still reported.
        return m_closestHitFraction;
    }
    uint32_t mask;
    bool triggers;
    std::vector<Hit> hits;
};

// Sphere-cast counterpart of ClosestRay, with the same child bookkeeping.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& from, const btVector3& to, uint32_t m, bool t)
        : ClosestConvexResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                       triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // Bullet reports a collider the sphere starts in at fraction 0; the cast skips it.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    uint32_t mask;
    bool triggers;
    int child = -1;
};

// Gathers what touches the probe object. Bullet calls addSingleResult per contact point, so one
// collider can appear several times in hits; OverlapSphere removes the repeats.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* q, uint32_t m, bool t)
        : query(q), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                       triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may pass the pair in either order, so the side that is not the probe is the one
        // found, together with its own child index.
        if (w0->getCollisionObject() == query)
            hits.push_back({w1->getCollisionObject(), index1});
        else
            hits.push_back({w0->getCollisionObject(), index0});
        return 0;
    }
    const btCollisionObject* query;
    uint32_t mask;
    bool triggers;
    std::vector<std::pair<const btCollisionObject*, int>> hits;
};

}  // namespace

// --- Queries -----------------------------------------------------------------------------

std::optional<RayHit> PhysicsWorld::RayCast(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask, bool hitTriggers) const {
    const Impl& w = *impl_;
    btVector3 dir = ToBt(direction);
    // Normalizing a near-zero direction would divide by almost nothing. Writing the distance test
    // as a negated comparison also rejects NaN.
    if (dir.length2() < SIMD_EPSILON || !(maxDistance > 0)) return std::nullopt;
    dir.normalize();
    const btVector3 from = ToBt(origin);
    const btScalar len = w.CastLength(from, maxDistance, 0);
    const btVector3 to = from + dir * len;
    ClosestRay cb(from, to, layerMask, hitTriggers);
    w.world->rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    // With a length of 40, a hit at fraction 0.25 is 10 units from the origin.
    return w.MakeHit(cb.m_collisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                     cb.m_closestHitFraction * len);
}

std::vector<RayHit> PhysicsWorld::RayCastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                             uint32_t layerMask, bool hitTriggers) const {
    const Impl& w = *impl_;
    std::vector<RayHit> out;
    btVector3 dir = ToBt(direction);
    if (dir.length2() < SIMD_EPSILON || !(maxDistance > 0)) return out;
    dir.normalize();
    const btVector3 from = ToBt(origin);
    const btScalar len = w.CastLength(from, maxDistance, 0);
    const btVector3 to = from + dir * len;
    AllRay cb(layerMask, hitTriggers);
    w.world->rayTest(from, to, cb);
    std::vector<std::pair<uint64_t, RayHit>> hits;
    for (const AllRay::Hit& h : cb.hits) {
        const RayHit hit =
            w.MakeHit(h.object, h.child, from.lerp(to, h.fraction), h.normal, h.fraction * len);
        // The serial is needed for sorting, so a hit whose collider has no record is left out.
        const ColliderRecord* c = w.colliders.Get(hit.collider);
        if (c) hits.emplace_back(c->serial, hit);
    }
    // Nearest first; equal distances fall back to the serial, because std::sort does not keep the
    // order of equal elements.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.second.distance != b.second.distance ? a.second.distance < b.second.distance
                                                      : a.first < b.first;
    });
    for (const auto& h : hits) out.push_back(h.second);
    return out;
}

std::optional<RayHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction,
                                               float maxDistance, uint32_t layerMask,
                                               bool hitTriggers) const {
    const Impl& w = *impl_;
    btVector3 dir = ToBt(direction);
    if (dir.length2() < SIMD_EPSILON || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
    dir.normalize();
    const btVector3 from = ToBt(origin);
    const btScalar len = w.CastLength(from, maxDistance, radius);
    const btVector3 to = from + dir * len;
    btSphereShape sphere(radius);
    ClosestSweep cb(from, to, layerMask, hitTriggers);
    w.world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                             btTransform(btQuaternion::getIdentity(), to), cb, 0);
    if (!cb.hasHit()) return std::nullopt;
    // The distance is how far the sphere's centre travelled, while the point is where its surface
    // touched, so the point is generally not at origin + direction * distance.
    return w.MakeHit(cb.m_hitCollisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                     cb.m_closestHitFraction * len);
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask,
                                                    bool hitTriggers) const {
    const Impl& w = *impl_;
    std::vector<ColliderId> out;
    if (!(radius > 0)) return out;
    btSphereShape sphere(radius);
    // The probe is never added to the world. It only borrows the sphere, which therefore has to
    // outlive the contact test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCollector cb(&probe, layerMask, hitTriggers);
    w.world->contactTest(&probe, cb);
    std::vector<std::pair<uint64_t, ColliderId>> found;
    for (const auto& [object, child] : cb.hits) {
        // Dereferencing the tag relies on Accepts having turned away objects without one.
        const ColliderId id = w.ColliderIdOf(*TagOf(object), child);
        if (const ColliderRecord* c = w.colliders.Get(id)) found.emplace_back(c->serial, id);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Sorting has put equal serials side by side, so comparing with the previous entry is enough:
    // serials 4, 4, 7 give two ids.
    for (size_t i = 0; i < found.size(); ++i)
        if (i == 0 || found[i].first != found[i - 1].first) out.push_back(found[i].second);
    return out;
}

// Length to cast for a requested distance. Finite distances are only capped at kCastLimit; an
// infinite one is cut to the distance from the origin to the farthest corner of the broadphase
// bounds, plus the radius and 1 to end past it. From the origin with bounds (-3, -4, 0) to (3, 4,
// 0), far is (3, 4, 0), its length 5, and a ray gets 6.
btScalar PhysicsWorld::Impl::CastLength(const btVector3& origin, btScalar maxDistance,
                                        btScalar radius) const {
    btScalar len = std::min(maxDistance, kCastLimit);
    if (std::isinf(maxDistance)) {
        // An endless cast only needs to reach the far side of what exists; a shorter one keeps
        // single-precision hit points exact.
        btVector3 lo, hi;
        broadphase->getBroadphaseAabb(lo, hi);
        btVector3 far;
        for (int k = 0; k < 3; ++k)
            far[k] = std::max(std::fabs(lo[k] - origin[k]), std::fabs(hi[k] - origin[k]));
        len = std::min(len, far.length() + radius + 1);
    }
    return std::max(len, btScalar(0));
}

// Expects an object that passed Accepts, as the tag is used unchecked. If the collider has no
// record, body keeps its default value.
RayHit PhysicsWorld::Impl::MakeHit(const btCollisionObject* o, int child, const btVector3& point,
                                   const btVector3& normal, btScalar distance) const {
    RayHit hit;
    const ObjectTag* t = TagOf(o);
    hit.collider = ColliderIdOf(*t, child);
    if (const ColliderRecord* c = colliders.Get(hit.collider)) hit.body = c->body;
    hit.point = FromBt(point);
    // A zero normal is passed through, since normalizing it would divide by zero.
    hit.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    hit.distance = distance;
    return hit;
}

}  // namespace engine::physics
