#pragma once
// What the PhysicsWorld source files share: the records behind the handles and the world's
// implementation. Only engine/physics/PhysicsWorld*.cpp include it.
#include <memory>
#include <numbers>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/PooledNew.h"
#include "engine/physics/BroadphaseKind.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerFilter.h"
#include "engine/physics/ObjectTag.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SlotArray.h"

namespace engine::physics::world_detail {

inline constexpr btScalar kMinMass = 1e-3f;
inline constexpr btScalar kPi = std::numbers::pi_v<btScalar>;
inline const btVector3 kZero(0, 0, 0);
inline const btVector3 kUp(0, 1, 0);

inline btScalar SafeMass(float m) {
    return m > kMinMass ? m : kMinMass;
}

inline btVector3 FreezeFactor(uint8_t freeze, int firstBit) {
    auto f = [&](int bit) { return (freeze >> (firstBit + bit) & 1) ? btScalar(0) : btScalar(1); };
    return {f(0), f(1), f(2)};
}

inline const ObjectTag* TagOf(const btCollisionObject* o) {
    return static_cast<const ObjectTag*>(o->getUserPointer());
}

}  // namespace engine::physics::world_detail

namespace engine::physics {

struct BodyRecord {
    ObjectTag tag;
    MotionType motion = MotionType::Dynamic;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    // Centre-of-mass frame in the pose frame: Bullet's transform is pose * com.
    btTransform com = btTransform::getIdentity();
    btTransform comInv = btTransform::getIdentity();
    // The centre of mass is the pose's origin and its axes the pose's: Bullet's transform is the
    // pose.
    bool comIsPose = true;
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

// Pooled: colliders join the world in play (a dropped weapon) and leave it with their objects.
struct ColliderRecord : PooledNew<ColliderRecord> {
    ColliderDesc desc;
    BodyId body;
    uint64_t serial = 0;
    bool enabled = true;
    btTransform local;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> trigger;
    ObjectTag tag;
    // May listen to contact / trigger stays (PhysicsWorld::SetColliderHearsStay).
    bool hearsContactStay = true;
    bool hearsTriggerStay = true;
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
    // Its force was asked for: measured every step even when it cannot break.
    bool measured = false;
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
    static bool ResolvePair(const void* context, const btPersistentManifold& m, PairInfo& info);
    // A body hears stays when one of its solid colliders does.
    void RefreshHearsStay(BodyRecord& b);
    // A joint is measured (Bullet fills its feedback) only when it can break or was asked for
    // its force: the feedback costs a pass over every joint row in the solver.
    void RefreshFeedback(JointRecord& j);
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
    // Tells `tracker` of every manifold it frees.
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    BroadphaseKind broadphaseKind = BroadphaseKind::Dbvt;
    int sweepCapacity = 0;
    std::unique_ptr<LayerFilter> filter;
    // One solver (single thread), or a pool of them for small islands beside one that splits
    // large islands across the threads.
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btConstraintSolver> largeIslandSolver;
    // Bullet's multi-threaded world (any count but 1 asked), stepping on up to `threads`.
    bool threaded = false;
    int threads = 1;
    btEmptyShape emptyShape;
    std::vector<btScalar> massScratch;
    int islandRoom = 0;  // the room given to Bullet's island list (Insert)  // RebuildShape's child
                         // masses, kept for their room
    SlotArray<BodyRecord, BodyTag> bodies;
    SlotArray<ColliderRecord, ColliderTag> colliders;
    SlotArray<JointRecord, JointTag> joints;
    SlotArray<SpringRecord, SpringTag> springs;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    uint64_t nextSerial = 1;
    uint64_t stepCount = 0;
    ContactTracker tracker;
    // Only colliders that hear stays get them, only breakable or asked joints are measured.
    bool listenersOnly = false;
    StepEvents events;
};

}  // namespace engine::physics
