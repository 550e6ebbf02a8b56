#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolverMt.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorldMt.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletAllocations.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ImplicitDrive.h"
#include "engine/physics/LayerFilter.h"
#include "engine/physics/ObjectTag.h"
#include "engine/physics/ParallelStep.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/physics/SlotArray.h"

namespace engine::physics {
namespace {

constexpr btScalar kMinMass = 1e-3f;
constexpr btScalar kPi = std::numbers::pi_v<btScalar>;
// The Y angle is the middle Euler axis and must stay clear of +-pi/2.
constexpr btScalar kMaxYAngle = kPi / 2 - 0.05f;
constexpr btScalar kCastLimit = 1e6f;
const btVector3 kZero(0, 0, 0);
const btVector3 kUp(0, 1, 0);

btScalar SafeMass(float m) {
    return m > kMinMass ? m : kMinMass;
}

btVector3 FreezeFactor(uint8_t freeze, int firstBit) {
    auto f = [&](int bit) { return (freeze >> (firstBit + bit) & 1) ? btScalar(0) : btScalar(1); };
    return {f(0), f(1), f(2)};
}

const ObjectTag* TagOf(const btCollisionObject* o) {
    return static_cast<const ObjectTag*>(o->getUserPointer());
}

bool Accepts(const btCollisionObject* o, uint32_t mask, bool triggers) {
    const ObjectTag* t = TagOf(o);
    if (!t || !t->solid) return false;
    if (t->kind == ObjectTag::Kind::Trigger && !triggers) return false;
    const auto layer = static_cast<uint32_t>(o->getUserIndex());
    return layer < 32 && (mask >> layer & 1u) != 0;
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, uint32_t m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                       triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // A ray that starts inside a collider does not see it.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    uint32_t mask;
    bool triggers;
    int child = -1;
};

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
            const btVector3 n =
                normalInWorld
                    ? r.m_hitNormalLocal
                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hits.push_back({r.m_collisionObject,
                            r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1,
                            r.m_hitFraction, n});
        }
        return m_closestHitFraction;
    }
    uint32_t mask;
    bool triggers;
    std::vector<Hit> hits;
};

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

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* q, uint32_t m, bool t)
        : query(q), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                       triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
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

// The axis sweep with a way to free the proxies of its ray-cast accelerator, which its
// destructor leaves behind.
class SweepBroadphase : public btAxisSweep3 {
public:
    using btAxisSweep3::btAxisSweep3;
    void DropRayProxies(btCollisionObjectArray& objects, btDispatcher* dispatcher) {
        if (!m_raycastAccelerator) return;
        for (int i = 0; i < objects.size(); ++i)
            if (btBroadphaseProxy* p = objects[i]->getBroadphaseHandle())
                m_raycastAccelerator->destroyProxy(static_cast<Handle*>(p)->m_dbvtProxy,
                                                   dispatcher);
    }
};

// Removes every pair of `cache` (each in constant time), giving back their algorithms.
struct RemoveEveryPair : btOverlapCallback {
    bool processOverlap(btBroadphasePair&) override { return true; }
};

struct BodyRecord {
    ObjectTag tag;
    MotionType motion = MotionType::Dynamic;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    // Centre-of-mass frame in the pose frame: Bullet's transform is pose * com.
    btTransform com = btTransform::getIdentity();
    btTransform comInv = btTransform::getIdentity();
    // Principal inertia for 1 kg.
    btVector3 unitInertia{1.f / 6, 1.f / 6, 1.f / 6};
    float mass = 1.f;
    float linearDrag = 0.f;
    float angularDrag = 0.f;
    bool useGravity = true;
    uint8_t freeze = 0;
    void* userPointer = nullptr;
    uint64_t userIndex = 0;
    std::vector<ColliderId> colliders;
    // Enabled solid colliders in shape child order.
    std::vector<ColliderId> children;
    uint32_t triggerCount =
        0;  // trigger colliders among `colliders`, moved with the body each step
    bool hasConstantForce = false;
    ConstantForce constantForce;
    bool hasKinematicTarget = false;
    btTransform kinematicTarget;
    btVector3 preVelocity{0, 0, 0};
};

struct ColliderRecord {
    ColliderDesc desc;
    BodyId body;
    uint64_t serial = 0;
    bool enabled = true;
    btTransform local;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> trigger;
    ObjectTag tag;
};

struct JointRecord {
    ConfigurableJointDesc desc;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btJointFeedback feedback;
    // The joint frame in each body's pose frame (B: in the world when there is no body B).
    btTransform framePoseA;
    btTransform framePoseB;
    btVector3 targetAngles{0, 0, 0};
    btVector3 lastForce{0, 0, 0};
    btVector3 lastTorque{0, 0, 0};
    bool driven = false;
};

struct SpringRecord {
    SpringDesc desc;
};

struct PhysicsWorld::Impl {
    explicit Impl(const WorldSettings& s);
    ~Impl();

    BodyRecord* Body(BodyId id) const { return bodies.Get(id); }
    btTransform PoseOf(const BodyRecord& b) const { return b.rb->getWorldTransform() * b.comInv; }
    void Configure(BodyRecord& b);
    void Insert(BodyRecord& b);
    // Room for one more collision object: a full sweep hands every proxy over to dynamic trees.
    void ReserveProxy();
    // Empties the broadphase of every object at once and leaves their handles null: the pairs
    // give back their manifolds in one pass, and no object is taken out of a sweep one by one
    // (each such removal costs in proportion to what is left).
    void DropProxies();
    // Makes the body's shape from its enabled solid colliders and (re)enters it in the world;
    // `inWorld` false for a body that is not in it yet.
    void RebuildShape(BodyRecord& b, bool inWorld = true);
    BodyId NewBody(const BodyDesc& desc);
    // A collider record on `b`; a solid one is not yet part of the body's shape, a trigger is
    // not yet in the world.
    ColliderId NewCollider(BodyId bodyId, BodyRecord& b, const ColliderDesc& desc);
    // Re-files the body's triggers after its motion type changed.
    void RefreshTags(BodyRecord& b);
    void PlaceTriggers(const BodyRecord& b, bool updateAabb);
    void RefreshJointFrames(JointRecord& j);
    void AddTrigger(ColliderRecord& c);
    void RemoveTrigger(ColliderRecord& c);
    ColliderRecord* ColliderOf(const ObjectTag& tag, int child) const;
    ColliderId ColliderIdOf(const ObjectTag& tag, int child) const;
    void ApplyForce(BodyRecord& b, const btVector3& f, const btVector3* rel, ForceMode mode);
    void ApplyDrives();
    void ApplySprings();
    void CheckJointBreaks();
    void GatherContacts();
    void RemoveJoint(JointId id);
    btScalar CastLength(const btVector3& origin, btScalar maxDistance, btScalar radius) const;
    RayHit MakeHit(const btCollisionObject* o, int child, const btVector3& point,
                   const btVector3& normal, btScalar distance) const;
    static void PreTick(btDynamicsWorld* world, btScalar);

    WorldSettings settings;
    btScalar h;
    btScalar maxAngularSpeed;
    btVector3 gravity;
    LayerMatrix layers;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    BroadphaseKind broadphaseKind = BroadphaseKind::Dbvt;
    int sweepCapacity = 0;
    std::unique_ptr<LayerFilter> filter;
    // One solver (single thread), or a pool of them for small islands beside one that splits
    // large islands across the threads.
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btConstraintSolver> largeIslandSolver;
    int threads = 1;
    btEmptyShape emptyShape;
    SlotArray<BodyRecord, BodyTag> bodies;
    SlotArray<ColliderRecord, ColliderTag> colliders;
    SlotArray<JointRecord, JointTag> joints;
    SlotArray<SpringRecord, SpringTag> springs;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    uint64_t nextSerial = 1;
    uint64_t stepCount = 0;
    ContactTracker tracker;
    StepEvents events;
};

PhysicsWorld::Impl::Impl(const WorldSettings& s)
    : settings(s),
      h(s.fixedStep > 0 ? s.fixedStep : 0.02f),
      maxAngularSpeed(0.999f * (kPi / 4) / h),
      gravity(ToBt(s.gravity)) {
    CountBulletAllocations();
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = std::max(1, s.manifoldPoolSize);
    info.m_defaultMaxCollisionAlgorithmPoolSize = std::max(1, s.algorithmPoolSize);
    config = std::make_unique<btDefaultCollisionConfiguration>(info);
    // One thread keeps Bullet's single-threaded classes, so its results stay what they were.
    threads = UsePhysicsThreads(s.threads <= 0 ? DefaultPhysicsThreads() : std::min(s.threads, 64));
    if (threads > 1)
        dispatcher = std::make_unique<OrderedDispatcher>(config.get());
    else
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    if (s.broadphase == BroadphaseKind::AxisSweep) {
        const btScalar e = s.worldHalfExtent;
        // Handle 0 is the sweep's sentinel, so n objects take n + 1 handles.
        sweepCapacity = std::clamp(s.sweepCapacity, 1, 32766);
        broadphase =
            std::make_unique<SweepBroadphase>(btVector3(-e, -e, -e), btVector3(e, e, e),
                                              static_cast<unsigned short>(sweepCapacity + 1));
        broadphaseKind = BroadphaseKind::AxisSweep;
    } else {
        broadphase = std::make_unique<btDbvtBroadphase>();
    }
    filter = std::make_unique<LayerFilter>(layers);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    if (threads > 1) {
        solver = std::make_unique<btConstraintSolverPoolMt>(threads);
        largeIslandSolver = std::make_unique<btSequentialImpulseConstraintSolverMt>();
        world = std::make_unique<btDiscreteDynamicsWorldMt>(
            dispatcher.get(), broadphase.get(),
            static_cast<btConstraintSolverPoolMt*>(solver.get()), largeIslandSolver.get(),
            config.get());
    } else {
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                          solver.get(), config.get());
    }
    world->setGravity(gravity);
    world->getSolverInfo().m_numIterations = std::max(1, s.solverIterations);
    world->getSimulationIslandManager()->setSplitIslands(s.splitIslands);
    // Sleeping objects do not move; the world updates static ones itself when they are placed.
    world->setForceUpdateAllAabbs(false);
    world->setInternalTickCallback(&Impl::PreTick, this, true);
}

PhysicsWorld::Impl::~Impl() {
    for (uint32_t i = 0; i < joints.Capacity(); ++i)
        if (JointRecord* j = joints.At(i)) world->removeConstraint(j->constraint.get());
    DropProxies();
    world.reset();
}

void PhysicsWorld::Impl::PreTick(btDynamicsWorld* w, btScalar) {
    // Kinematic velocities are derived inside the step, before this runs: record here so impact
    // speeds see this step's values for every body.
    auto* self = static_cast<Impl*>(w->getWorldUserInfo());
    for (uint32_t i = 0; i < self->bodies.Capacity(); ++i) {
        BodyRecord* b = self->bodies.At(i);
        if (!b) continue;
        b->preVelocity = b->motion == MotionType::Static ? kZero : b->rb->getLinearVelocity();
    }
}

void PhysicsWorld::Impl::Configure(BodyRecord& b) {
    btRigidBody& rb = *b.rb;
    // setMassProps toggles the static flag itself, so the flags are written after it.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.motion == MotionType::Dynamic) {
        rb.setMassProps(SafeMass(b.mass), b.unitInertia * SafeMass(b.mass));
    } else {
        rb.setMassProps(0, kZero);
        rb.setLinearVelocity(kZero);
        rb.setAngularVelocity(kZero);
        flags |= b.motion == MotionType::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                : btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    rb.setLinearFactor(FreezeFactor(b.freeze, 0));
    rb.setAngularFactor(FreezeFactor(b.freeze, 3));
    rb.setDamping(0, 0);
    rb.setSleepingThresholds(settings.sleepLinearSpeed, settings.sleepAngularSpeed);
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(b.motion == MotionType::Dynamic && b.useGravity ? gravity : kZero);
}

void PhysicsWorld::Impl::DropProxies() {
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    RemoveEveryPair all;
    cache->processAllOverlappingPairs(&all, dispatcher.get());
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    if (broadphaseKind == BroadphaseKind::AxisSweep) {
        // The sweep's handles go with it; only its accelerator's proxies need freeing.
        static_cast<SweepBroadphase*>(broadphase.get())->DropRayProxies(objects, dispatcher.get());
    } else {
        for (int i = 0; i < objects.size(); ++i)
            if (btBroadphaseProxy* p = objects[i]->getBroadphaseHandle())
                broadphase->destroyProxy(p, dispatcher.get());
    }
    for (int i = 0; i < objects.size(); ++i) objects[i]->setBroadphaseHandle(nullptr);
}

void PhysicsWorld::Impl::ReserveProxy() {
    if (broadphaseKind != BroadphaseKind::AxisSweep ||
        world->getNumCollisionObjects() < sweepCapacity)
        return;
    Log::Warning(
        "physics: more than " + std::to_string(sweepCapacity) +
        " collision objects for the sweep broadphase; this world goes on with dynamic trees");
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    struct Filter {
        int group = 0, mask = 0;
    };
    std::vector<Filter> filters(static_cast<size_t>(objects.size()));
    for (int i = 0; i < objects.size(); ++i) {
        const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
        filters[i] = {proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask};
    }
    DropProxies();
    auto trees = std::make_unique<btDbvtBroadphase>();
    trees->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    world->setBroadphase(trees.get());
    // Same order as before, so the new pairs come in a fixed order too.
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        o->setBroadphaseHandle(trees->createProxy(lo, hi, o->getCollisionShape()->getShapeType(), o,
                                                  filters[i].group, filters[i].mask,
                                                  dispatcher.get()));
    }
    broadphase = std::move(trees);  // the sweep is freed here
    broadphaseKind = BroadphaseKind::Dbvt;
}

void PhysicsWorld::Impl::Insert(BodyRecord& b) {
    Configure(b);
    ReserveProxy();
    // The broadphase pairs a new proxy at once through the filter, so the tag comes first.
    b.tag.dynamic = b.motion == MotionType::Dynamic;
    b.tag.moving = b.motion != MotionType::Static;
    b.tag.solid = !b.children.empty();
    world->addRigidBody(b.rb.get());
    if (b.motion == MotionType::Kinematic ||
        (b.motion == MotionType::Dynamic && !settings.allowSleeping)) {
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
    } else if (b.motion == MotionType::Dynamic) {
        b.rb->forceActivationState(ACTIVE_TAG);
        b.rb->setDeactivationTime(0);
    }
    RefreshTags(b);
}

void PhysicsWorld::Impl::RefreshTags(BodyRecord& b) {
    for (ColliderId id : b.colliders) {
        ColliderRecord* c = colliders.Get(id);
        if (!c || !c->trigger) continue;
        c->tag.dynamic = b.tag.dynamic;
        c->tag.moving = b.tag.moving;
        if (c->trigger->getBroadphaseHandle()) {
            RemoveTrigger(*c);
            AddTrigger(*c);
        }
    }
}

void PhysicsWorld::Impl::AddTrigger(ColliderRecord& c) {
    BodyRecord* b = Body(c.body);
    btCollisionObject& o = *c.trigger;
    const bool moving = b && b->motion != MotionType::Static;
    o.setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    if (b) o.setWorldTransform(PoseOf(*b) * c.local);
    c.tag.solid = true;
    ReserveProxy();
    world->addCollisionObject(&o);
    o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::RemoveTrigger(ColliderRecord& c) {
    world->removeCollisionObject(c.trigger.get());
    c.tag.solid = false;
}

void PhysicsWorld::Impl::PlaceTriggers(const BodyRecord& b, bool updateAabb) {
    if (b.colliders.empty()) return;
    const btTransform pose = PoseOf(b);
    for (ColliderId id : b.colliders) {
        ColliderRecord* c = colliders.Get(id);
        if (!c || !c->trigger || !c->enabled) continue;
        c->trigger->setWorldTransform(pose * c->local);
        if (updateAabb && c->trigger->getBroadphaseHandle())
            world->updateSingleAabb(c->trigger.get());
    }
}

void PhysicsWorld::Impl::RebuildShape(BodyRecord& b, bool inWorld) {
    const btTransform pose = PoseOf(b);
    b.children.clear();
    for (ColliderId id : b.colliders) {
        const ColliderRecord* c = colliders.Get(id);
        if (c && c->enabled && !c->desc.isTrigger) b.children.push_back(id);
    }
    btCollisionShape* shape = &emptyShape;
    std::unique_ptr<btCompoundShape> compound;
    if (b.children.empty()) {
        b.com = btTransform::getIdentity();
        b.unitInertia = btVector3(1, 1, 1) / 6;
    } else if (b.children.size() == 1) {
        // One collider needs no compound: its own frame is the centre-of-mass frame.
        const ColliderRecord& c = *colliders.Get(b.children[0]);
        shape = c.shape.get();
        b.com = c.local;
        shape->calculateLocalInertia(1, b.unitInertia);
    } else {
        compound = std::make_unique<btCompoundShape>(b.children.size() > 8,
                                                     static_cast<int>(b.children.size()));
        std::vector<btScalar> masses;
        btScalar total = 0;
        for (ColliderId id : b.children) {
            const ColliderRecord& c = *colliders.Get(id);
            compound->addChildShape(c.local, c.shape.get());
            masses.push_back(ShapeVolume(c.desc));
            total += masses.back();
        }
        for (btScalar& m : masses) m /= total;
        btTransform principal;
        btVector3 inertia;
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        const btTransform inv = principal.inverse();
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, inv * colliders.Get(b.children[i])->local, false);
        compound->recalculateLocalAabb();
        b.com = principal;
        b.unitInertia = inertia;
        shape = compound.get();
    }
    b.comInv = b.com.inverse();
    if (inWorld) world->removeRigidBody(b.rb.get());
    b.rb->setCollisionShape(shape);
    b.compound = std::move(compound);
    const btTransform t = pose * b.com;
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    Insert(b);
    PlaceTriggers(b, true);
    if (!inWorld) return;  // a new body has no joints yet
    for (uint32_t i = 0; i < joints.Capacity(); ++i) {
        JointRecord* j = joints.At(i);
        if (j && (Body(j->desc.body) == &b || Body(j->desc.connectedBody) == &b))
            RefreshJointFrames(*j);
    }
}

void PhysicsWorld::Impl::RefreshJointFrames(JointRecord& j) {
    const BodyRecord* a = Body(j.desc.body);
    const BodyRecord* b = Body(j.desc.connectedBody);
    j.constraint->setFrames(a->comInv * j.framePoseA, b ? b->comInv * j.framePoseB : j.framePoseB);
}

ColliderRecord* PhysicsWorld::Impl::ColliderOf(const ObjectTag& tag, int child) const {
    if (tag.kind == ObjectTag::Kind::Trigger) return colliders.At(tag.slot);
    const BodyRecord* b = bodies.At(tag.slot);
    if (!b || b->children.empty()) return nullptr;
    if (b->children.size() == 1) return colliders.Get(b->children[0]);
    if (child < 0 || child >= static_cast<int>(b->children.size())) return nullptr;
    return colliders.Get(b->children[static_cast<size_t>(child)]);
}

ColliderId PhysicsWorld::Impl::ColliderIdOf(const ObjectTag& tag, int child) const {
    if (tag.kind == ObjectTag::Kind::Trigger) return colliders.IdAt(tag.slot);
    const BodyRecord* b = bodies.At(tag.slot);
    if (!b || b->children.empty()) return {};
    if (b->children.size() == 1) return b->children[0];
    if (child < 0 || child >= static_cast<int>(b->children.size())) return {};
    return b->children[static_cast<size_t>(child)];
}

void PhysicsWorld::Impl::ApplyForce(BodyRecord& b, const btVector3& f, const btVector3* rel,
                                    ForceMode mode) {
    if (b.motion != MotionType::Dynamic) return;
    btRigidBody& rb = *b.rb;
    rb.activate();
    const bool scaled = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const btVector3 v = scaled ? f * SafeMass(b.mass) : f;
    const bool continuous = mode == ForceMode::Force || mode == ForceMode::Acceleration;
    if (rel) {
        if (continuous)
            rb.applyForce(v, *rel);
        else
            rb.applyImpulse(v, *rel);
    } else {
        if (continuous)
            rb.applyCentralForce(v);
        else
            rb.applyCentralImpulse(v);
    }
}

void PhysicsWorld::Impl::ApplyDrives() {
    for (uint32_t i = 0; i < joints.Capacity(); ++i) {
        JointRecord* j = joints.At(i);
        if (!j || !j->driven) continue;
        btGeneric6DofSpring2Constraint& c = *j->constraint;
        // A sleeping island is not solved; its drives can wait until it wakes.
        if (!c.getRigidBodyA().isActive() && !c.getRigidBodyB().isActive()) continue;
        c.calculateTransforms();
        for (int axis = 0; axis < 3; ++axis) {
            const JointDrive& d = axis == 0 ? j->desc.angularXDrive : j->desc.angularYZDrive;
            if (d.IsActive())
                ApplyImplicitDrive(c, axis, d, j->targetAngles[axis], h);
            else
                DisableDrive(c, axis);
        }
    }
}

void PhysicsWorld::Impl::ApplySprings() {
    for (uint32_t i = 0; i < springs.Capacity(); ++i) {
        const SpringRecord* s = springs.At(i);
        if (!s) continue;
        const SpringDesc& d = s->desc;
        BodyRecord* a = Body(d.body);
        BodyRecord* b = Body(d.connectedBody);
        if (!a) continue;
        const btVector3 pa = PoseOf(*a) * ToBt(d.anchor);
        const btVector3 pb = b ? PoseOf(*b) * ToBt(d.connectedAnchor) : ToBt(d.connectedAnchor);
        const btVector3 delta = pb - pa;
        const btScalar dist = delta.length();
        const btScalar x = dist - d.maxDistance;
        if (x <= 0 || dist <= SIMD_EPSILON) continue;
        const btVector3 n = delta / dist;
        const btVector3 ra = pa - a->rb->getCenterOfMassPosition();
        btVector3 va = a->rb->getVelocityInLocalPoint(ra);
        btScalar invMass = 0;
        const bool aDyn = a->motion == MotionType::Dynamic;
        if (aDyn) {
            const btVector3 rn = ra.cross(n);
            invMass += a->rb->getInvMass() + rn.dot(a->rb->getInvInertiaTensorWorld() * rn);
        }
        btVector3 rb(0, 0, 0);
        btVector3 vb(0, 0, 0);
        const bool bDyn = b && b->motion == MotionType::Dynamic;
        if (b) {
            rb = pb - b->rb->getCenterOfMassPosition();
            vb = b->rb->getVelocityInLocalPoint(rb);
        }
        if (bDyn) {
            const btVector3 rn = rb.cross(n);
            invMass += b->rb->getInvMass() + rn.dot(b->rb->getInvInertiaTensorWorld() * rn);
        }
        if (invMass <= 0) continue;
        // Implicit spring-damper impulse along n; an explicit force is unstable at drag stiffness.
        const btScalar closing = (va - vb).dot(n);
        const btScalar soft = d.damper + h * d.spring;
        const btScalar j = h * (d.spring * x - soft * closing) / (1 + h * soft * invMass);
        if (j <= 0) continue;
        if (aDyn) {
            a->rb->applyImpulse(n * j, ra);
            a->rb->activate();
        }
        if (bDyn) {
            b->rb->applyImpulse(-n * j, rb);
            b->rb->activate();
        }
    }
}

void PhysicsWorld::Impl::RemoveJoint(JointId id) {
    JointRecord* j = joints.Get(id);
    if (!j) return;
    world->removeConstraint(j->constraint.get());
    for (BodyId bid : {j->desc.body, j->desc.connectedBody})
        if (BodyRecord* b = Body(bid); b && b->motion == MotionType::Dynamic) b->rb->activate();
    joints.Erase(id);
}

void PhysicsWorld::Impl::CheckJointBreaks() {
    for (uint32_t i = 0; i < joints.Capacity(); ++i) {
        JointRecord* j = joints.At(i);
        if (!j) continue;
        const btGeneric6DofSpring2Constraint& c = *j->constraint;
        const btJointFeedback& fb = j->feedback;
        const BodyRecord* b = Body(j->desc.connectedBody);
        const BodyRecord* a = Body(j->desc.body);
        // Feedback is scaled by each body's motion factors: read the side that is not frozen.
        const bool useB = !b || b->freeze == 0 || (a && a->freeze != 0);
        if (useB) {
            const btTransform comB = c.getCalculatedTransformB() * c.getFrameOffsetB().inverse();
            const btVector3 r = c.getCalculatedTransformB().getOrigin() - comB.getOrigin();
            j->lastForce = fb.m_appliedForceBodyB;
            j->lastTorque = fb.m_appliedTorqueBodyB - r.cross(fb.m_appliedForceBodyB);
        } else {
            const btTransform comA = c.getCalculatedTransformA() * c.getFrameOffsetA().inverse();
            const btVector3 r = c.getCalculatedTransformA().getOrigin() - comA.getOrigin();
            j->lastForce = -fb.m_appliedForceBodyA;
            j->lastTorque = -(fb.m_appliedTorqueBodyA - r.cross(fb.m_appliedForceBodyA));
        }
        const btScalar force = j->lastForce.length();
        const btScalar torque = j->lastTorque.length();
        if (force > j->desc.breakForce || torque > j->desc.breakTorque) {
            events.jointBreaks.push_back({joints.IdAt(i), j->desc.body, j->desc.connectedBody,
                                          j->desc.userPointer, j->desc.userIndex, force, torque});
            RemoveJoint(joints.IdAt(i));
        }
    }
}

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

RayHit PhysicsWorld::Impl::MakeHit(const btCollisionObject* o, int child, const btVector3& point,
                                   const btVector3& normal, btScalar distance) const {
    RayHit hit;
    const ObjectTag* t = TagOf(o);
    hit.collider = ColliderIdOf(*t, child);
    if (const ColliderRecord* c = colliders.Get(hit.collider)) hit.body = c->body;
    hit.point = FromBt(point);
    hit.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    hit.distance = distance;
    return hit;
}

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const WorldSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

float PhysicsWorld::StepLength() const {
    return impl_->h;
}
uint64_t PhysicsWorld::StepCount() const {
    return impl_->stepCount;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    Impl& w = *impl_;
    const btVector3 g = ToBt(gravity);
    if (g == w.gravity) return;
    w.gravity = g;
    w.world->setGravity(g);
    // The world's gravity only reaches awake bodies: set it on each one and wake them.
    for (uint32_t i = 0; i < w.bodies.Capacity(); ++i) {
        BodyRecord* b = w.bodies.At(i);
        if (!b || b->motion != MotionType::Dynamic || !b->useGravity) continue;
        b->rb->setGravity(g);
        b->rb->activate();
    }
}

BroadphaseKind PhysicsWorld::Broadphase() const {
    return impl_->broadphaseKind;
}

int PhysicsWorld::Threads() const {
    return impl_->threads;
}

Vec3 PhysicsWorld::Gravity() const {
    return FromBt(impl_->gravity);
}

void PhysicsWorld::SetLayerCollision(uint32_t a, uint32_t b, bool collides) {
    Impl& w = *impl_;
    if (w.layers.Collides(a, b) == collides) return;
    w.layers.SetCollides(a, b, collides);
    btCollisionObjectArray& objects = w.world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) w.world->refreshBroadphaseProxy(objects[i]);
}

bool PhysicsWorld::LayersCollide(uint32_t a, uint32_t b) const {
    return impl_->layers.Collides(a, b);
}

void PhysicsWorld::Step() {
    Impl& w = *impl_;
    w.events.jointBreaks.clear();
    for (uint32_t i = 0; i < w.bodies.Capacity(); ++i) {
        BodyRecord* b = w.bodies.At(i);
        if (!b) continue;
        if (b->hasKinematicTarget) {
            b->hasKinematicTarget = false;
            if (b->motion == MotionType::Kinematic)
                b->rb->setWorldTransform(b->kinematicTarget * b->com);
        }
        if (b->triggerCount > 0 && b->motion != MotionType::Static) w.PlaceTriggers(*b, false);
        if (b->hasConstantForce && b->motion == MotionType::Dynamic) {
            const ConstantForce& f = b->constantForce;
            const btMatrix3x3 rot = w.PoseOf(*b).getBasis();
            b->rb->activate();
            b->rb->applyCentralForce(ToBt(f.force) + rot * ToBt(f.relativeForce));
            b->rb->applyTorque(ToBt(f.torque) + rot * ToBt(f.relativeTorque));
        }
    }
    w.ApplySprings();
    w.ApplyDrives();
    for (uint32_t i = 0; i < w.bodies.Capacity(); ++i) {
        BodyRecord* b = w.bodies.At(i);
        if (!b || b->motion != MotionType::Dynamic) continue;
        const btVector3 av = b->rb->getAngularVelocity();
        if (av.length() > w.maxAngularSpeed)
            b->rb->setAngularVelocity(av * (w.maxAngularSpeed / av.length()));
    }
    for (uint32_t i = 0; i < w.joints.Capacity(); ++i) {
        if (JointRecord* j = w.joints.At(i)) {
            j->feedback.m_appliedForceBodyA.setZero();
            j->feedback.m_appliedForceBodyB.setZero();
            j->feedback.m_appliedTorqueBodyA.setZero();
            j->feedback.m_appliedTorqueBodyB.setZero();
        }
    }

    // Bullet's scheduler is shared by every world: this one's thread count for this step.
    if (w.threads > 1) UsePhysicsThreads(w.threads);
    w.world->stepSimulation(w.h, 1, w.h);
    ++w.stepCount;

    for (uint32_t i = 0; i < w.bodies.Capacity(); ++i) {
        BodyRecord* b = w.bodies.At(i);
        if (!b || b->motion != MotionType::Dynamic || !b->rb->isActive()) continue;
        btRigidBody& rb = *b->rb;
        if (b->linearDrag > 0)
            rb.setLinearVelocity(rb.getLinearVelocity() / (1 + w.h * b->linearDrag));
        btVector3 av = rb.getAngularVelocity();
        if (b->angularDrag > 0) av /= 1 + w.h * b->angularDrag;
        if (av.length() > w.maxAngularSpeed) av *= w.maxAngularSpeed / av.length();
        rb.setAngularVelocity(av);
    }
    w.CheckJointBreaks();
    w.GatherContacts();
}

const StepEvents& PhysicsWorld::Events() const {
    return impl_->events;
}

// --- Bodies ------------------------------------------------------------------------------

BodyId PhysicsWorld::Impl::NewBody(const BodyDesc& desc) {
    Impl& w = *this;
    auto rec = std::make_unique<BodyRecord>();
    rec->tag.kind = ObjectTag::Kind::Body;
    rec->tag.serial = w.nextSerial++;
    rec->motion = desc.motion;
    rec->mass = SafeMass(desc.mass);
    rec->linearDrag = std::max(0.f, desc.linearDrag);
    rec->angularDrag = std::max(0.f, desc.angularDrag);
    rec->useGravity = desc.useGravity;
    rec->freeze = desc.freeze;
    rec->userPointer = desc.userPointer;
    rec->userIndex = desc.userIndex;
    btRigidBody::btRigidBodyConstructionInfo info(rec->mass, nullptr, &w.emptyShape,
                                                  rec->unitInertia * rec->mass);
    rec->rb = std::make_unique<btRigidBody>(info);
    const BodyId id = w.bodies.Insert(std::move(rec));
    BodyRecord& b = *w.bodies.Get(id);
    b.tag.slot = b.tag.bodySlot = id.index;
    b.rb->setUserPointer(&b.tag);
    b.rb->setUserIndex(static_cast<int>(desc.layer < 32 ? desc.layer : 0));
    const btTransform t = ToBt(desc.pose);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    return id;
}

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    const BodyId id = impl_->NewBody(desc);
    impl_->Insert(*impl_->Body(id));
    return id;
}

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc, std::span<const ColliderDesc> colliders,
                                std::span<ColliderId> ids) {
    Impl& w = *impl_;
    const BodyId id = w.NewBody(desc);
    BodyRecord& b = *w.Body(id);
    for (size_t i = 0; i < colliders.size(); ++i) {
        const ColliderId cid = w.NewCollider(id, b, colliders[i]);
        if (i < ids.size()) ids[i] = cid;
    }
    w.RebuildShape(b, false);
    for (ColliderId cid : b.colliders)
        if (ColliderRecord* c = w.colliders.Get(cid); c && c->trigger) w.AddTrigger(*c);
    return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    BodyRecord* b = w.Body(id);
    if (!b) return;
    for (uint32_t i = 0; i < w.joints.Capacity(); ++i) {
        JointRecord* j = w.joints.At(i);
        if (j && (j->desc.body == id || j->desc.connectedBody == id))
            w.RemoveJoint(w.joints.IdAt(i));
    }
    for (uint32_t i = 0; i < w.springs.Capacity(); ++i) {
        SpringRecord* s = w.springs.At(i);
        if (s && (s->desc.body == id || s->desc.connectedBody == id))
            w.springs.Erase(w.springs.IdAt(i));
    }
    for (ColliderId cid : b->colliders) {
        ColliderRecord* c = w.colliders.Get(cid);
        if (c && c->trigger && c->trigger->getBroadphaseHandle()) w.RemoveTrigger(*c);
    }
    w.world->removeRigidBody(b->rb.get());
    const std::vector<ColliderId> owned = b->colliders;
    b->rb.reset();
    b->compound.reset();
    w.bodies.Erase(id);
    for (ColliderId cid : owned) w.colliders.Erase(cid);
}

bool PhysicsWorld::IsAlive(BodyId id) const {
    return impl_->Body(id) != nullptr;
}

MotionType PhysicsWorld::GetMotionType(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? b->motion : MotionType::Static;
}

void PhysicsWorld::SetMotionType(BodyId id, MotionType motion) {
    Impl& w = *impl_;
    BodyRecord* b = w.Body(id);
    if (!b || b->motion == motion) return;
    // Bullet caches the body's role in the broadphase and islands: remove, change, re-add.
    w.world->removeRigidBody(b->rb.get());
    b->motion = motion;
    b->hasKinematicTarget = false;
    b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    w.Insert(*b);
}

Pose PhysicsWorld::GetPose(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? FromBt(impl_->PoseOf(*b)) : Pose{};
}

void PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
    Impl& w = *impl_;
    BodyRecord* b = w.Body(id);
    if (!b) return;
    const btTransform t = ToBt(pose) * b->com;
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->hasKinematicTarget = false;
    if (b->motion == MotionType::Dynamic) b->rb->activate(true);
    w.world->updateSingleAabb(b->rb.get());
    w.PlaceTriggers(*b, true);
}

void PhysicsWorld::MoveKinematic(BodyId id, const Pose& pose) {
    BodyRecord* b = impl_->Body(id);
    if (!b || b->motion != MotionType::Kinematic) return;
    b->kinematicTarget = ToBt(pose);
    b->hasKinematicTarget = true;
}

Vec3 PhysicsWorld::GetCenterOfMass(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? FromBt(b->rb->getCenterOfMassPosition()) : Vec3{};
}

float PhysicsWorld::GetMass(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? b->mass : 0.f;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodyRecord* b = impl_->Body(id);
    if (!b) return;
    b->mass = SafeMass(mass);
    if (b->motion != MotionType::Dynamic) return;
    b->rb->setMassProps(b->mass, b->unitInertia * b->mass);
    b->rb->updateInertiaTensor();
}

Vec3 PhysicsWorld::GetVelocity(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? FromBt(b->rb->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec3 velocity) {
    BodyRecord* b = impl_->Body(id);
    if (!b || b->motion != MotionType::Dynamic) return;
    b->rb->setLinearVelocity(ToBt(velocity));
    if (velocity.SqrLength() > 0) b->rb->activate();
}

Vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? FromBt(b->rb->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vec3 angularVelocity) {
    BodyRecord* b = impl_->Body(id);
    if (!b || b->motion != MotionType::Dynamic) return;
    btVector3 av = ToBt(angularVelocity);
    if (av.length() > impl_->maxAngularSpeed) av *= impl_->maxAngularSpeed / av.length();
    b->rb->setAngularVelocity(av);
    if (av.length2() > 0) b->rb->activate();
}

Vec3 PhysicsWorld::GetPointVelocity(BodyId id, Vec3 worldPoint) const {
    const BodyRecord* b = impl_->Body(id);
    if (!b) return {};
    return FromBt(
        b->rb->getVelocityInLocalPoint(ToBt(worldPoint) - b->rb->getCenterOfMassPosition()));
}

float PhysicsWorld::MaxAngularSpeed() const {
    return impl_->maxAngularSpeed;
}

float PhysicsWorld::GetLinearDrag(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? b->linearDrag : 0.f;
}

void PhysicsWorld::SetLinearDrag(BodyId id, float drag) {
    if (BodyRecord* b = impl_->Body(id)) b->linearDrag = std::max(0.f, drag);
}

float PhysicsWorld::GetAngularDrag(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? b->angularDrag : 0.f;
}

void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
    if (BodyRecord* b = impl_->Body(id)) b->angularDrag = std::max(0.f, drag);
}

bool PhysicsWorld::GetUseGravity(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b && b->useGravity;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    BodyRecord* b = impl_->Body(id);
    if (!b || b->useGravity == useGravity) return;
    b->useGravity = useGravity;
    if (b->motion != MotionType::Dynamic) return;
    b->rb->setGravity(useGravity ? impl_->gravity : kZero);
    b->rb->activate();
}

uint8_t PhysicsWorld::GetFreeze(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? b->freeze : uint8_t{0};
}

void PhysicsWorld::SetFreeze(BodyId id, uint8_t freeze) {
    BodyRecord* b = impl_->Body(id);
    if (!b) return;
    b->freeze = freeze;
    const btVector3 lin = FreezeFactor(freeze, 0);
    const btVector3 ang = FreezeFactor(freeze, 3);
    b->rb->setLinearFactor(lin);
    b->rb->setAngularFactor(ang);
    // Factors only scale what is added from now on; a frozen axis also stops at once.
    b->rb->setLinearVelocity(b->rb->getLinearVelocity() * lin);
    b->rb->setAngularVelocity(b->rb->getAngularVelocity() * ang);
}

uint32_t PhysicsWorld::GetLayer(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? static_cast<uint32_t>(b->rb->getUserIndex()) : 0u;
}

void PhysicsWorld::SetLayer(BodyId id, uint32_t layer) {
    BodyRecord* b = impl_->Body(id);
    if (!b || layer >= LayerMatrix::kLayerCount) return;
    if (b->rb->getUserIndex() == static_cast<int>(layer)) return;
    b->rb->setUserIndex(static_cast<int>(layer));
    // Without a refresh the broadphase keeps the pairs the old layer allowed.
    impl_->world->refreshBroadphaseProxy(b->rb.get());
}

void* PhysicsWorld::GetUserPointer(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? b->userPointer : nullptr;
}

uint64_t PhysicsWorld::GetUserIndex(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? b->userIndex : 0;
}

void PhysicsWorld::SetUserData(BodyId id, void* userPointer, uint64_t userIndex) {
    if (BodyRecord* b = impl_->Body(id)) {
        b->userPointer = userPointer;
        b->userIndex = userIndex;
    }
}

void PhysicsWorld::AddForce(BodyId id, Vec3 force, ForceMode mode) {
    if (BodyRecord* b = impl_->Body(id)) impl_->ApplyForce(*b, ToBt(force), nullptr, mode);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, Vec3 force, Vec3 worldPoint, ForceMode mode) {
    BodyRecord* b = impl_->Body(id);
    if (!b) return;
    const btVector3 rel = ToBt(worldPoint) - b->rb->getCenterOfMassPosition();
    impl_->ApplyForce(*b, ToBt(force), &rel, mode);
}

void PhysicsWorld::AddTorque(BodyId id, Vec3 torque, ForceMode mode) {
    BodyRecord* b = impl_->Body(id);
    if (!b || b->motion != MotionType::Dynamic) return;
    btRigidBody& rb = *b->rb;
    rb.activate();
    btVector3 t = ToBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        const btMatrix3x3& r = rb.getWorldTransform().getBasis();
        const btVector3 inertia = b->unitInertia * b->mass;
        t = r * (inertia * (r.transpose() * t));
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        rb.applyTorque(t);
    else
        rb.applyTorqueImpulse(t);
}

void PhysicsWorld::AddExplosionForce(BodyId id, float force, Vec3 centre, float radius,
                                     float upwardsModifier, ForceMode mode) {
    Impl& w = *impl_;
    BodyRecord* b = w.Body(id);
    if (!b || b->motion != MotionType::Dynamic) return;
    const btVector3 c = ToBt(centre);
    const btVector3 com = b->rb->getCenterOfMassPosition();
    const btTransform pose = w.PoseOf(*b);
    btVector3 at = com;
    btScalar dist = (com - c).length();
    bool inside = false;
    bool found = false;
    for (ColliderId cid : b->children) {
        const ColliderRecord& col = *w.colliders.Get(cid);
        const btTransform t = pose * col.local;
        bool in = false;
        const btVector3 q = t * ClosestPointLocal(col.desc, t.invXform(c), in);
        if (in) {
            inside = true;
            break;
        }
        const btScalar d = (q - c).length();
        if (!found || d < dist) {
            found = true;
            at = q;
            dist = d;
        }
    }
    if (inside) {
        at = com;
        dist = 0;
    }
    if (radius > 0 && dist > radius) return;
    const btScalar scale = radius > 0 ? 1 - dist / radius : 1;
    const btVector3 from = c - kUp * upwardsModifier;
    btVector3 dir = at - from;
    if (dir.length2() < SIMD_EPSILON) dir = com - from;
    if (dir.length2() < SIMD_EPSILON) dir = kUp;
    dir.normalize();
    const btVector3 rel = at - com;
    w.ApplyForce(*b, dir * (force * scale), &rel, mode);
}

void PhysicsWorld::SetConstantForce(BodyId id, const ConstantForce& force) {
    if (BodyRecord* b = impl_->Body(id)) {
        b->constantForce = force;
        b->hasConstantForce = true;
    }
}

void PhysicsWorld::ClearConstantForce(BodyId id) {
    if (BodyRecord* b = impl_->Body(id)) b->hasConstantForce = false;
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b && b->motion == MotionType::Dynamic && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::Sleep(BodyId id) {
    BodyRecord* b = impl_->Body(id);
    if (!b || b->motion != MotionType::Dynamic) return;
    b->rb->setLinearVelocity(kZero);
    b->rb->setAngularVelocity(kZero);
    b->rb->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(BodyId id) {
    BodyRecord* b = impl_->Body(id);
    if (b && b->motion == MotionType::Dynamic) b->rb->activate(true);
}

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
    if (c->trigger && c->trigger->getBroadphaseHandle()) w.RemoveTrigger(*c);
    const bool solid = !c->desc.isTrigger;
    if (b) std::erase(b->colliders, id);
    if (b && c->trigger) --b->triggerCount;
    // The compound still points at the shape: rebuild before the shape goes.
    if (b && solid) {
        c->enabled = false;
        w.RebuildShape(*b);
    }
    w.colliders.Erase(id);
}

bool PhysicsWorld::IsAlive(ColliderId id) const {
    return impl_->colliders.Get(id) != nullptr;
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    ColliderRecord* c = w.colliders.Get(id);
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

// --- Joints ------------------------------------------------------------------------------

JointId PhysicsWorld::CreateJoint(const ConfigurableJointDesc& desc) {
    Impl& w = *impl_;
    BodyRecord* a = w.Body(desc.body);
    BodyRecord* b = w.Body(desc.connectedBody);
    if (!a || (!desc.connectedBody.IsNull() && !b) || a == b) return {};

    btVector3 x = ToBt(desc.axis);
    if (x.length2() < SIMD_EPSILON) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = ToBt(desc.secondaryAxis);
    y -= x * x.dot(y);
    if (y.length2() < SIMD_EPSILON) {
        btVector3 unused;
        btPlaneSpace1(x, y, unused);
    }
    y.normalize();
    const btVector3 z = x.cross(y);
    const btTransform inPoseA(
        btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
        ToBt(desc.anchor));
    const btTransform worldFrame = w.PoseOf(*a) * inPoseA;

    auto rec = std::make_unique<JointRecord>();
    rec->desc = desc;
    rec->framePoseA = inPoseA;
    rec->framePoseB = b ? w.PoseOf(*b).inverse() * worldFrame : worldFrame;
    btRigidBody& rbB = b ? *b->rb : btTypedConstraint::getFixedBody();
    rec->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
        *a->rb, rbB, a->comInv * rec->framePoseA, b ? b->comInv * rec->framePoseB : worldFrame,
        RO_XYZ);
    btGeneric6DofSpring2Constraint& c = *rec->constraint;
    for (int i = 0; i < 3; ++i) {
        switch (desc.linearMotion[i]) {
            case JointMotion::Locked:
                c.setLimit(i, 0, 0);
                break;
            case JointMotion::Limited:
                c.setLimit(i, -desc.linearLimit, desc.linearLimit);
                break;
            case JointMotion::Free:
                c.setLimit(i, 1, -1);
                break;
        }
        const AngularLimit& l = desc.angular[i];
        btScalar lo = l.low;
        btScalar hi = l.high;
        JointMotion motion = l.motion;
        if (i == 1 && motion == JointMotion::Free) {
            motion = JointMotion::Limited;
            lo = -kMaxYAngle;
            hi = kMaxYAngle;
        }
        if (i == 1) {
            lo = std::clamp(lo, -kMaxYAngle, kMaxYAngle);
            hi = std::clamp(hi, -kMaxYAngle, kMaxYAngle);
        }
        switch (motion) {
            case JointMotion::Locked:
                c.setLimit(3 + i, 0, 0);
                break;
            case JointMotion::Limited:
                c.setLimit(3 + i, std::min(lo, hi), std::max(lo, hi));
                break;
            case JointMotion::Free:
                c.setLimit(3 + i, 1, -1);
                break;
        }
    }
    c.setJointFeedback(&rec->feedback);
    w.world->addConstraint(&c, !desc.enableCollision);
    const JointId id = w.joints.Insert(std::move(rec));
    SetTargetRotation(id, desc.targetRotation);
    SetAngularXDrive(id, desc.angularXDrive);
    return id;
}

void PhysicsWorld::DestroyJoint(JointId id) {
    impl_->RemoveJoint(id);
}

bool PhysicsWorld::IsAlive(JointId id) const {
    return impl_->joints.Get(id) != nullptr;
}

JointDrive PhysicsWorld::GetAngularXDrive(JointId id) const {
    const JointRecord* j = impl_->joints.Get(id);
    return j ? j->desc.angularXDrive : JointDrive{};
}

void PhysicsWorld::SetAngularXDrive(JointId id, const JointDrive& drive) {
    JointRecord* j = impl_->joints.Get(id);
    if (!j) return;
    j->desc.angularXDrive = drive;
    j->driven = j->desc.angularXDrive.IsActive() || j->desc.angularYZDrive.IsActive();
    if (!j->driven)
        for (int axis = 0; axis < 3; ++axis) DisableDrive(*j->constraint, axis);
}

JointDrive PhysicsWorld::GetAngularYZDrive(JointId id) const {
    const JointRecord* j = impl_->joints.Get(id);
    return j ? j->desc.angularYZDrive : JointDrive{};
}

void PhysicsWorld::SetAngularYZDrive(JointId id, const JointDrive& drive) {
    JointRecord* j = impl_->joints.Get(id);
    if (!j) return;
    j->desc.angularYZDrive = drive;
    SetAngularXDrive(id, j->desc.angularXDrive);
}

void PhysicsWorld::SetTargetRotation(JointId id, Quat rotation) {
    JointRecord* j = impl_->joints.Get(id);
    if (!j) return;
    j->desc.targetRotation = rotation;
    btVector3 angles(0, 0, 0);
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(rotation).normalized()),
                                                     angles);
    j->targetAngles = angles;
}

float PhysicsWorld::GetBreakForce(JointId id) const {
    const JointRecord* j = impl_->joints.Get(id);
    return j ? j->desc.breakForce : 0.f;
}

void PhysicsWorld::SetBreakForce(JointId id, float force) {
    if (JointRecord* j = impl_->joints.Get(id)) j->desc.breakForce = force;
}

float PhysicsWorld::GetBreakTorque(JointId id) const {
    const JointRecord* j = impl_->joints.Get(id);
    return j ? j->desc.breakTorque : 0.f;
}

void PhysicsWorld::SetBreakTorque(JointId id, float torque) {
    if (JointRecord* j = impl_->joints.Get(id)) j->desc.breakTorque = torque;
}

Vec3 PhysicsWorld::GetJointAngles(JointId id) const {
    JointRecord* j = impl_->joints.Get(id);
    if (!j) return {};
    j->constraint->calculateTransforms();
    return {j->constraint->getAngle(0), j->constraint->getAngle(1), j->constraint->getAngle(2)};
}

Vec3 PhysicsWorld::GetJointForce(JointId id) const {
    const JointRecord* j = impl_->joints.Get(id);
    return j ? FromBt(j->lastForce) : Vec3{};
}

Vec3 PhysicsWorld::GetJointTorque(JointId id) const {
    const JointRecord* j = impl_->joints.Get(id);
    return j ? FromBt(j->lastTorque) : Vec3{};
}

// --- Springs -----------------------------------------------------------------------------

SpringId PhysicsWorld::CreateSpring(const SpringDesc& desc) {
    if (!impl_->Body(desc.body)) return {};
    auto rec = std::make_unique<SpringRecord>();
    rec->desc = desc;
    return impl_->springs.Insert(std::move(rec));
}

void PhysicsWorld::SetSpring(SpringId id, const SpringDesc& desc) {
    if (SpringRecord* s = impl_->springs.Get(id)) s->desc = desc;
}

SpringDesc PhysicsWorld::GetSpring(SpringId id) const {
    const SpringRecord* s = impl_->springs.Get(id);
    return s ? s->desc : SpringDesc{};
}

void PhysicsWorld::DestroySpring(SpringId id) {
    impl_->springs.Erase(id);
}

bool PhysicsWorld::IsAlive(SpringId id) const {
    return impl_->springs.Get(id) != nullptr;
}

// --- Queries -----------------------------------------------------------------------------

std::optional<RayHit> PhysicsWorld::RayCast(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask, bool hitTriggers) const {
    const Impl& w = *impl_;
    btVector3 dir = ToBt(direction);
    if (dir.length2() < SIMD_EPSILON || !(maxDistance > 0)) return std::nullopt;
    dir.normalize();
    const btVector3 from = ToBt(origin);
    const btScalar len = w.CastLength(from, maxDistance, 0);
    const btVector3 to = from + dir * len;
    ClosestRay cb(from, to, layerMask, hitTriggers);
    w.world->rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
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
        const ColliderRecord* c = w.colliders.Get(hit.collider);
        if (c) hits.emplace_back(c->serial, hit);
    }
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
    return w.MakeHit(cb.m_hitCollisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                     cb.m_closestHitFraction * len);
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask,
                                                    bool hitTriggers) const {
    const Impl& w = *impl_;
    std::vector<ColliderId> out;
    if (!(radius > 0)) return out;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCollector cb(&probe, layerMask, hitTriggers);
    w.world->contactTest(&probe, cb);
    std::vector<std::pair<uint64_t, ColliderId>> found;
    for (const auto& [object, child] : cb.hits) {
        const ColliderId id = w.ColliderIdOf(*TagOf(object), child);
        if (const ColliderRecord* c = w.colliders.Get(id)) found.emplace_back(c->serial, id);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < found.size(); ++i)
        if (i == 0 || found[i].first != found[i - 1].first) out.push_back(found[i].second);
    return out;
}

}  // namespace engine::physics
