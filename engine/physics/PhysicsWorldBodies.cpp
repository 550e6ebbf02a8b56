/*
 * Implements the body half of the world: each call resolves a handle to a BodyRecord, then edits
 * the record, its Bullet rigid body or both. Creation makes a record, attaches colliders, derives
 * shape and mass frame in RebuildShape, and only then enters the world. Bullet positions a body by
 * its centre of mass while callers speak of the owner's pose, so `com` converts between them
 * wherever a pose goes in or out. Settings are kept in the record as well, so they outlive the
 * times when the body is static or kinematic. The pushing calls end in ApplyForce, except
 * AddTorque, which drives Bullet directly.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine::physics {

using namespace world_detail;

// --- Bodies ------------------------------------------------------------------------------

BodyId PhysicsWorld::Impl::NewBody(const BodyDesc& desc) {
    // Builds the record and its Bullet body but does not add it to the world; the caller finishes
    // with Insert or RebuildShape.
    Impl& w = *this;
    auto rec = std::make_unique<BodyRecord>();
    rec->tag.kind = ObjectTag::Kind::Body;
    rec->tag.serial = w.nextSerial++;
    rec->motion = desc.motion;
    rec->mass = SafeMass(desc.mass);
    // Negative drag is raised to 0, since a factor of 1 / (1 + h * drag) above 1 would speed the
    // body up.
    rec->linearDrag = std::max(0.f, desc.linearDrag);
    rec->angularDrag = std::max(0.f, desc.angularDrag);
    rec->useGravity = desc.useGravity;
    rec->freeze = desc.freeze;
    rec->userPointer = desc.userPointer;
    rec->userIndex = desc.userIndex;
    // Room for a weapon's colliders when they join after the body (at the next step).
    rec->colliders.reserve(2);
    rec->children.reserve(2);
    // No motion state is passed, so poses are written straight to the body. `unitInertia` is the
    // inertia at 1 kg, hence the product with the mass.
    btRigidBody::btRigidBodyConstructionInfo info(rec->mass, nullptr, &w.emptyShape,
                                                  rec->unitInertia * rec->mass);
    rec->rb = std::make_unique<btRigidBody>(info);
    const BodyId id = w.bodies.Insert(std::move(rec));
    BodyRecord& b = *w.bodies.Get(id);
    // The tag needs the slot index, which exists only after the insert. Bullet keeps a raw pointer
    // to the tag, so the record must stay at its address as long as the body lives.
    b.tag.slot = b.tag.bodySlot = id.index;
    b.rb->setUserPointer(&b.tag);
    // Bullet's user index holds the layer. A layer of 32 or more becomes 0 here, whereas SetLayer
    // ignores such a value.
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
        // If `ids` is shorter than `colliders`, the extra colliders are still created and only
        // their handles are dropped.
        if (i < ids.size()) ids[i] = cid;
    }
    // False because the body is not in the world yet: RebuildShape skips the removal and the joint
    // pass, and does the first insert itself.
    w.RebuildShape(b, false);
    // Triggers join last because RebuildShape has just placed them, so they enter the broadphase
    // at their final position.
    for (ColliderId cid : b.colliders)
        if (ColliderRecord* c = w.colliders.Get(cid); c && c->trigger) w.AddTrigger(*c);
    return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    BodyRecord* b = w.Body(id);
    if (!b) return;
    // Teardown runs from users to owners: joints and springs that refer to the body go first, then
    // its triggers, then the body itself.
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
    // The list is moved out because Erase destroys the record that holds it. The rigid body points
    // at the compound and the compound at the colliders' shapes, so they are released in that
    // order and the colliders go last.
    const std::vector<ColliderId> owned = std::move(b->colliders);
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
    // A pending kinematic target belongs to the old role and is dropped. Levelling the
    // interpolation transform keeps Bullet from deriving a kinematic velocity from an outdated
    // pose.
    b->motion = motion;
    b->hasKinematicTarget = false;
    b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    w.Insert(*b);
}

Pose PhysicsWorld::GetPose(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? FromBt(impl_->PoseOf(*b)) : Pose{};
}

bool PhysicsWorld::GetAwakePose(BodyId id, Pose& pose) const {
    const BodyRecord* b = impl_->Body(id);
    if (!b || b->motion != MotionType::Dynamic || b->rb->getActivationState() == ISLAND_SLEEPING)
        return false;
    // When the mass frame equals the owner's frame, Bullet's transform already is the pose and the
    // conversion is skipped.
    pose = FromBt(b->comIsPose ? b->rb->getWorldTransform() : impl_->PoseOf(*b));
    return true;
}

void PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
    Impl& w = *impl_;
    BodyRecord* b = w.Body(id);
    if (!b) return;
    // Moves from the owner's pose to the centre-of-mass frame. Both transforms get the same value
    // so the jump is not read as motion.
    const btTransform t = ToBt(pose) * b->com;
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    // A target left from MoveKinematic would pull the body away from its new pose at the next
    // step.
    b->hasKinematicTarget = false;
    if (b->motion == MotionType::Dynamic) b->rb->activate(true);
    // The boxes are updated now, so queries made before the next step find the body and its
    // triggers at the new place.
    w.world->updateSingleAabb(b->rb.get());
    w.PlaceTriggers(*b, true);
}

void PhysicsWorld::MoveKinematic(BodyId id, const Pose& pose) {
    BodyRecord* b = impl_->Body(id);
    if (!b || b->motion != MotionType::Kinematic) return;
    // Only stores the target, as an owner's pose; a second call before the step replaces the
    // first.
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
    // Other motion types only remember the mass, because Bullet treats a body with non-zero mass
    // as dynamic.
    if (b->motion != MotionType::Dynamic) return;
    // Scales the 1 kg inertia: a unit inertia of 1/6 at 12 kg gives 2 per axis. The world tensor
    // is cached by Bullet and must be refreshed afterwards.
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
    // Setting zero does not wake a sleeping body, so clearing the velocity each frame does not
    // keep a pile awake.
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
    // Shortens the vector but keeps its axis: with a limit of 39, (78, 0, 0) is scaled by 0.5 to
    // (39, 0, 0).
    if (av.length() > impl_->maxAngularSpeed) av *= impl_->maxAngularSpeed / av.length();
    b->rb->setAngularVelocity(av);
    if (av.length2() > 0) b->rb->activate();
}

Vec3 PhysicsWorld::GetPointVelocity(BodyId id, Vec3 worldPoint) const {
    const BodyRecord* b = impl_->Body(id);
    if (!b) return {};
    // Bullet wants the offset from the centre of mass in world axes and returns v + w x r. At rest
    // with w = (0, 2, 0), an offset of (3, 0, 0) gives (0, 0, -6).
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
    // Bullet stores gravity per body, so the switch has to be written there. The wake-up matters
    // because a sleeping body would otherwise stay hanging when gravity comes back.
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
    // A frozen axis has factor 0 and a free one 1, so with X frozen a velocity of (3, 4, 0)
    // becomes (0, 4, 0) below.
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
    // An unchanged layer returns early and spares the broadphase refresh.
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
    // The offset is taken from the centre of mass, not the owner's origin, and stays in world axes
    // as ApplyForce expects.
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
        // The body frame follows the principal axes, so inertia is a plain vector there: rotate
        // the torque in, multiply per axis, rotate back. Unrotated with inertia (2, 4, 4), an
        // acceleration of (0, 3, 0) needs a torque of (0, 12, 0).
        const btVector3 inertia = b->unitInertia * b->mass;
        t = r * (inertia * (r.transpose() * t));
    }
    // Torques accumulate and are integrated over the next step; impulses change the angular
    // velocity immediately.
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
    // The centre of mass is the fallback for a body without enabled solid colliders.
    btVector3 at = com;
    btScalar dist = (com - c).length();
    bool inside = false;
    bool found = false;
    for (ColliderId cid : b->children) {
        const ColliderRecord& col = *w.colliders.Get(cid);
        const btTransform t = pose * col.local;
        bool in = false;
        // The centre is taken into the collider's frame for the test and the resulting point is
        // brought back to world space.
        const btVector3 q = t * ClosestPointLocal(col.desc, t.invXform(c), in);
        if (in) {
            inside = true;
            break;
        }
        const btScalar d = (q - c).length();
        // `found` lets the first surface point replace the fallback even when the centre of mass
        // is nearer, as it can be for a hollow arrangement of colliders.
        if (!found || d < dist) {
            found = true;
            at = q;
            dist = d;
        }
    }
    // A centre inside one collider overrides points found on earlier ones: full strength, applied
    // at the centre of mass, so no spin.
    if (inside) {
        at = com;
        dist = 0;
    }
    if (radius > 0 && dist > radius) return;
    // Fall-off is linear: force 100 with radius 10 at distance 2.5 gives 75.
    const btScalar scale = radius > 0 ? 1 - dist / radius : 1;
    // Lowering the origin tilts only the direction; distance and fall-off keep the real centre. A
    // point 3 units sideways with a modifier of 4 is pushed 0.6 sideways and 0.8 up.
    const btVector3 from = c - kUp * upwardsModifier;
    btVector3 dir = at - from;
    // Normalizing needs a non-zero vector. If the point coincides with the lowered origin, the
    // direction to the centre of mass is tried, then straight up.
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
    // Only the flag is cleared; the stored force is ignored until SetConstantForce sets both
    // again.
    if (BodyRecord* b = impl_->Body(id)) b->hasConstantForce = false;
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b && b->motion == MotionType::Dynamic && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::Sleep(BodyId id) {
    BodyRecord* b = impl_->Body(id);
    if (!b || b->motion != MotionType::Dynamic) return;
    // Velocities are cleared first, otherwise the body would resume its old motion when something
    // wakes it.
    b->rb->setLinearVelocity(kZero);
    b->rb->setAngularVelocity(kZero);
    b->rb->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(BodyId id) {
    BodyRecord* b = impl_->Body(id);
    if (b && b->motion == MotionType::Dynamic) b->rb->activate(true);
}

// Copies the body's `dynamic` and `moving` flags to its triggers. Bullet filters a pair when it is
// formed, so registered triggers are removed and added again to be judged by the new flags;
// unregistered ones only take the values.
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

// Triggers are Bullet objects of their own and do not follow the body, so their transforms are
// rebuilt from the owner's pose. Disabled ones are left where they were.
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
    // The pose must be read before `com` changes below, as it is derived from the old centre of
    // mass.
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
        // A solid cube with side 1 and mass 1 has an inertia of 1/6 about each axis.
        b.unitInertia = btVector3(1, 1, 1) / 6;
    } else if (b.children.size() == 1) {
        // One collider needs no compound: its own frame is the centre-of-mass frame.
        const ColliderRecord& c = *colliders.Get(b.children[0]);
        shape = c.shape.get();
        b.com = c.local;
        // Computed for a mass of 1, so SetMass can rescale it without visiting the shape again.
        shape->calculateLocalInertia(1, b.unitInertia);
    } else {
        // Bullet's tree over the child shapes is requested only above eight children; smaller
        // compounds are tested linearly.
        compound = std::make_unique<btCompoundShape>(b.children.size() > 8,
                                                     static_cast<int>(b.children.size()));
        std::vector<btScalar>& masses = massScratch;
        masses.clear();
        btScalar total = 0;
        for (ColliderId id : b.children) {
            const ColliderRecord& c = *colliders.Get(id);
            compound->addChildShape(c.local, c.shape.get());
            // Mass is shared by volume and normalized to a sum of 1: volumes 1 and 3 become 0.25
            // and 0.75. The inertia computed from them is therefore per kilogram.
            masses.push_back(ShapeVolume(c.desc));
            total += masses.back();
        }
        for (btScalar& m : masses) m /= total;
        btTransform principal;
        btVector3 inertia;
        // Yields the common centre of mass, the axes in which the inertia is diagonal, and that
        // diagonal.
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
    b.comIsPose = b.com == btTransform::getIdentity();
    // The body leaves the world before its shape changes, so no cached pairs or contacts refer to
    // the old shape.
    if (inWorld) world->removeRigidBody(b.rb.get());
    b.rb->setCollisionShape(shape);
    // This frees the previous compound, so it must come after the body has been given its new
    // shape.
    b.compound = std::move(compound);
    // The owner's pose is kept and the Bullet transform shifts: an owner at x = 10 whose centre of
    // mass lies 2 further along x puts the body at 12.
    const btTransform t = pose * b.com;
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    Insert(b);
    PlaceTriggers(b, true);
    if (!inWorld) return;  // a new body has no joints yet
    // Joint frames are relative to the centre of mass, which may just have moved, so every joint
    // on this body is recalculated. A dead handle resolves to null and cannot match.
    for (uint32_t i = 0; i < joints.Capacity(); ++i) {
        JointRecord* j = joints.At(i);
        if (j && (Body(j->desc.body) == &b || Body(j->desc.connectedBody) == &b))
            RefreshJointFrames(*j);
    }
}

void PhysicsWorld::Impl::ApplyForce(BodyRecord& b, const btVector3& f, const btVector3* rel,
                                    ForceMode mode) {
    if (b.motion != MotionType::Dynamic) return;
    btRigidBody& rb = *b.rb;
    rb.activate();
    const bool scaled = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    // Mass-scaled modes are turned into ordinary forces or impulses: an acceleration of 3 on a 4
    // kg body becomes a force of 12.
    const btVector3 v = scaled ? f * SafeMass(b.mass) : f;
    const bool continuous = mode == ForceMode::Force || mode == ForceMode::Acceleration;
    // Without an offset the push goes through the centre of mass and adds no spin.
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

}  // namespace engine::physics
