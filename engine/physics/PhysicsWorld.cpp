/*
 * Builds a Bullet world from settings, inserts bodies and advances everything one fixed step at a
 * time. The constructor chooses matching dispatcher, solver and world classes for one or several
 * threads; Insert configures a body and may replace a full sweep broadphase with trees before the
 * body joins. Step feeds targets, forces, springs and drives into Bullet, runs one tick, in which
 * PreTick records velocities, then applies drag and collects joint breaks and contacts. Tags and
 * the layer filter must be in place before a proxy exists, because pairs form at that moment.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <string>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolverMt.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorldMt.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletAllocations.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/LayerFilter.h"
#include "engine/physics/ParallelStep.h"

namespace engine::physics {

using namespace world_detail;

// The axis sweep with a way to free the proxies of its ray-cast accelerator, which its
// destructor leaves behind.
class SweepBroadphase : public btAxisSweep3 {
public:
    using btAxisSweep3::btAxisSweep3;
    // The accelerator's proxies are reached through the sweep handles, so the objects must still
    // hold their handles when this runs.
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

namespace {

// Answers a reference to the argument or to the static defaults, so nothing dangles when the call
// ends. Create rejects invalid settings earlier; this fallback serves direct use of the
// constructor.
const WorldSettings& Usable(const WorldSettings& s) {
    static const WorldSettings defaults;
    if (auto valid = Validate(s); !valid) {
        Log::Error(valid.error() + "\nphysics: this world is built from the default settings");
        return defaults;
    }
    return s;
}

}  // namespace

// Each initialiser reads earlier members, so settings, h and maxAngularSpeed must stay declared in
// that order. The limit keeps rotation just under an eighth of a turn per step, where Bullet's own
// integration starts to clamp: with a step of 0.02 it is 0.999 * 0.7854 / 0.02, about 39.2 radians
// per second.
PhysicsWorld::Impl::Impl(const WorldSettings& given)
    : settings(Usable(given)),
      h(settings.fixedStep),
      maxAngularSpeed(0.999f * (kPi / 4) / h),
      gravity(ToBt(settings.gravity)) {
    const WorldSettings& s = settings;
    CountBulletAllocations();
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = s.manifoldPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = s.algorithmPoolSize;
    config = std::make_unique<btDefaultCollisionConfiguration>(info);
    // One thread keeps Bullet's single-threaded classes, so its results stay what they were.
    // Any other count builds the threaded world, whatever this machine gives it: its results
    // do not depend on how many threads it steps on.
    threaded = s.threads != 1;
    // A setting of 0 means the default count, and the answer may be lower than asked. This must
    // precede the OrderedDispatcher, whose constructor sizes its per-thread lists from the
    // scheduler installed here.
    threads =
        threaded ? UsePhysicsThreads(s.threads == 0 ? DefaultPhysicsThreads() : s.threads) : 1;
    if (threaded)
        dispatcher = std::make_unique<OrderedDispatcher>(config.get(), &tracker);
    else
        dispatcher = std::make_unique<TrackingDispatcher>(config.get(), &tracker);
    if (s.broadphase == BroadphaseKind::AxisSweep) {
        const btScalar e = s.worldHalfExtent;
        // Handle 0 is the sweep's sentinel, so n objects take n + 1 handles.
        sweepCapacity = s.sweepCapacity;
        broadphase =
            std::make_unique<SweepBroadphase>(btVector3(-e, -e, -e), btVector3(e, e, e),
                                              static_cast<unsigned short>(sweepCapacity + 1));
        broadphaseKind = BroadphaseKind::AxisSweep;
    } else {
        broadphase = std::make_unique<btDbvtBroadphase>();
    }
    filter = std::make_unique<LayerFilter>(layers);
    // The cache keeps a bare pointer, so the filter has to live as long as pairs can still be
    // made.
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    if (threaded) {
        // The pool holds one solver per thread so that separate islands can be solved side by
        // side; the second solver splits a single large island among the threads.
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
    world->getSolverInfo().m_numIterations = s.solverIterations;
    world->getSimulationIslandManager()->setSplitIslands(s.splitIslands);
    // Sleeping objects do not move; the world updates static ones itself when they are placed.
    world->setForceUpdateAllAabbs(false);
    // The final true asks for the callback before each tick, and `this` becomes the world's user
    // info, from which PreTick finds its Impl.
    world->setInternalTickCallback(&Impl::PreTick, this, true);
}

// Joints leave while their bodies still exist, and proxies go while the dispatcher can still take
// back pair algorithms. The tracker is detached last, so a manifold released during later member
// destruction no longer reaches it.
PhysicsWorld::Impl::~Impl() {
    for (uint32_t i = 0; i < joints.Capacity(); ++i)
        if (JointRecord* j = joints.At(i)) world->removeConstraint(j->constraint.get());
    DropProxies();
    world.reset();
    if (threaded)
        static_cast<OrderedDispatcher*>(dispatcher.get())->StopTracking();
    else
        static_cast<TrackingDispatcher*>(dispatcher.get())->StopTracking();
}

void PhysicsWorld::Impl::PreTick(btDynamicsWorld* w, btScalar) {
    // Kinematic velocities are derived inside the step, before this runs: record here so impact
    // speeds see this step's values for every body.
    auto* self = static_cast<Impl*>(w->getWorldUserInfo());
    for (uint32_t i = 0; i < self->bodies.Capacity(); ++i) {
        BodyRecord* b = self->bodies.At(i);
        if (!b) continue;
        // Contacts are not solved yet, so a body that hits the floor at speed 5 is recorded with 5
        // and not with what the impact leaves.
        b->preVelocity = b->motion == MotionType::Static ? kZero : b->rb->getLinearVelocity();
    }
}

// Brings the Bullet body in line with the record's motion, mass, freeze and gravity choice. Both
// motion flags are cleared first, so at most one is set afterwards.
void PhysicsWorld::Impl::Configure(BodyRecord& b) {
    btRigidBody& rb = *b.rb;
    // setMassProps toggles the static flag itself, so the flags are written after it.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.motion == MotionType::Dynamic) {
        // Inertia grows linearly with mass: a unitInertia component of 0.4 becomes 1.6 at mass 4.
        rb.setMassProps(SafeMass(b.mass), b.unitInertia * SafeMass(b.mass));
    } else {
        rb.setMassProps(0, kZero);
        rb.setLinearVelocity(kZero);
        rb.setAngularVelocity(kZero);
        flags |= b.motion == MotionType::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                : btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    rb.setCollisionFlags(flags);
    // The world-space tensor is derived from the local inertia, so it is refreshed once the mass
    // is set.
    rb.updateInertiaTensor();
    rb.setLinearFactor(FreezeFactor(b.freeze, 0));
    rb.setAngularFactor(FreezeFactor(b.freeze, 3));
    // Step applies drag itself after the tick; Bullet's damping on top would slow bodies twice.
    rb.setDamping(0, 0);
    rb.setSleepingThresholds(settings.sleepLinearSpeed, settings.sleepAngularSpeed);
    // Without this flag, adding the body to the world would overwrite its gravity with the world's
    // and undo useGravity being off.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(b.motion == MotionType::Dynamic && b.useGravity ? gravity : kZero);
}

void PhysicsWorld::Impl::DropProxies() {
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    RemoveEveryPair all;
    // Emptying the cache first leaves the proxies without pairs to look up as they are destroyed.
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
    // With no handle left, the world's destructor does not destroy a proxy a second time, and
    // ReserveProxy can attach new ones.
    for (int i = 0; i < objects.size(); ++i) objects[i]->setBroadphaseHandle(nullptr);
}

// Runs before the new object is added, so a count equal to the capacity already means full: with
// 1000, the 1000th object enters at count 999 and the 1001st causes the switch. The switch is one
// way, since the kind is then Dbvt and later calls return at once.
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
    // Group and mask are stored in the proxies, so they are copied out, in object order, before
    // DropProxies destroys them.
    std::vector<Filter> filters(static_cast<size_t>(objects.size()));
    for (int i = 0; i < objects.size(); ++i) {
        const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
        filters[i] = {proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask};
    }
    DropProxies();
    auto trees = std::make_unique<btDbvtBroadphase>();
    // A cache without this callback would pair by group and mask alone and ignore layers and tags.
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
    // The filter rejects whatever is not solid, so a body without children joins without pairs.
    b.tag.solid = !b.children.empty();
    world->addRigidBody(b.rb.get());
    // Bullet sizes its island list to the objects at every step, growing it by exactly what
    // joined: give it room to double, so a body joining in play does not reallocate it.
    btUnionFind& islands = world->getSimulationIslandManager()->getUnionFind();
    // The first allocate reserves the memory and the second restores the element count, which
    // keeps the capacity. With room for 100, the 101st object raises it to 202, and the next
    // growth waits for the 203rd.
    if (const int n = world->getNumCollisionObjects(); n > islandRoom) {
        const int had = islands.getNumElements();
        islandRoom = 2 * n;
        islands.allocate(islandRoom);
        islands.allocate(had);
    }
    if (b.motion == MotionType::Kinematic ||
        (b.motion == MotionType::Dynamic && !settings.allowSleeping)) {
        // The forced call matters because setActivationState cannot leave DISABLE_DEACTIVATION, as
        // a body turned from kinematic to dynamic must. Kinematic bodies stay awake because Bullet
        // derives no velocity for sleeping ones.
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
    } else if (b.motion == MotionType::Dynamic) {
        b.rb->forceActivationState(ACTIVE_TAG);
        b.rb->setDeactivationTime(0);
    }
    RefreshTags(b);
}

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const WorldSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}

Result<std::unique_ptr<PhysicsWorld>> PhysicsWorld::Create(const WorldSettings& settings) {
    if (auto valid = Validate(settings); !valid)
        return Result<std::unique_ptr<PhysicsWorld>>::Fail(valid.error());
    return Result<std::unique_ptr<PhysicsWorld>>::Ok(std::make_unique<PhysicsWorld>(settings));
}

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
    // Setting the same gravity again returns here and so does not wake sleeping bodies.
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
    // Refreshing recreates the proxy and runs the filter again, so objects that already overlap
    // gain or lose their pair now and not when they next move.
    for (int i = 0; i < objects.size(); ++i) w.world->refreshBroadphaseProxy(objects[i]);
}

bool PhysicsWorld::LayersCollide(uint32_t a, uint32_t b) const {
    return impl_->layers.Collides(a, b);
}

void PhysicsWorld::Step() {
    Impl& w = *impl_;
    // Cleared here and not after the step, so callers can read the breaks until the next call.
    w.events.jointBreaks.clear();
    int awake = 0;
    for (uint32_t i = 0; i < w.bodies.Capacity(); ++i) {
        BodyRecord* b = w.bodies.At(i);
        if (!b) continue;
        // Counts bodies awake on entry, before a constant force below can wake them; the total
        // decides whether this step uses several threads.
        awake += b->motion == MotionType::Dynamic && b->rb->isActive();
        if (b->hasKinematicTarget) {
            // A target serves one step. It is dropped even if the body is no longer kinematic, so
            // it cannot take effect after a later change back.
            b->hasKinematicTarget = false;
            if (b->motion == MotionType::Kinematic)
                b->rb->setWorldTransform(b->kinematicTarget * b->com);
        }
        // Follows the kinematic move above, so triggers are placed from the new pose.
        if (b->triggerCount > 0 && b->motion != MotionType::Static) w.PlaceTriggers(*b, false);
        if (b->hasConstantForce && b->motion == MotionType::Dynamic) {
            const ConstantForce& f = b->constantForce;
            const btMatrix3x3 rot = w.PoseOf(*b).getBasis();
            b->rb->activate();
            // Bullet clears forces after each step, so they are applied anew every time. The
            // relative part turns with the body: rotated 90 degrees about z, (1, 0, 0) pushes
            // along (0, 1, 0).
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
        // Scaling the whole vector keeps the spin axis: at a limit of 39.2, (0, 78.4, 0) is
        // halved. The limit is applied again after the tick, because contacts and joints can add
        // spin.
        if (av.length() > w.maxAngularSpeed)
            b->rb->setAngularVelocity(av * (w.maxAngularSpeed / av.length()));
    }
    for (uint32_t i = 0; i < w.joints.Capacity(); ++i) {
        if (JointRecord* j = w.joints.At(i); j && j->constraint->getJointFeedback()) {
            // Bullet writes feedback just for joints it solves, so a sleeping joint would
            // otherwise still show the loads of an earlier step.
            j->feedback.m_appliedForceBodyA.setZero();
            j->feedback.m_appliedForceBodyB.setZero();
            j->feedback.m_appliedTorqueBodyA.setZero();
            j->feedback.m_appliedTorqueBodyB.setZero();
        }
    }

    // Bullet's scheduler is shared by every world: this one's thread count for this step.
    if (w.threaded) UsePhysicsThreads(awake >= w.settings.threadedAwakeBodies ? w.threads : 1);
    // Elapsed time equals the fixed step, so Bullet runs exactly one tick and carries no time
    // over.
    w.world->stepSimulation(w.h, 1, w.h);
    ++w.stepCount;

    for (uint32_t i = 0; i < w.bodies.Capacity(); ++i) {
        BodyRecord* b = w.bodies.At(i);
        if (!b || b->motion != MotionType::Dynamic || !b->rb->isActive()) continue;
        btRigidBody& rb = *b->rb;
        // Dividing slows a body without ever reversing it. With h 0.02 and drag 5, speed 10
        // becomes 10 / 1.1, about 9.09; at drag 100 it is still 3.33, where multiplying by 1 - h *
        // drag would give -10.
        if (b->linearDrag > 0)
            rb.setLinearVelocity(rb.getLinearVelocity() / (1 + w.h * b->linearDrag));
        btVector3 av = rb.getAngularVelocity();
        if (b->angularDrag > 0) av /= 1 + w.h * b->angularDrag;
        if (av.length() > w.maxAngularSpeed) av *= w.maxAngularSpeed / av.length();
        rb.setAngularVelocity(av);
    }
    // Has to follow the tick, which fills in the joint feedback zeroed above.
    w.CheckJointBreaks();
    w.GatherContacts();
}

const StepEvents& PhysicsWorld::Events() const {
    return impl_->events;
}

}  // namespace engine::physics
