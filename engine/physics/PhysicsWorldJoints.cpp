/*
 * Ties bodies together with six-axis Bullet constraints and with distance springs. A joint's
 * record keeps its settings and its frames in pose space; these are turned into Bullet's
 * centre-of-mass frames, limits and motors. Springs have no Bullet object: ApplySprings works out
 * impulses from their descriptions. CheckJointBreaks reads the forces Bullet wrote to a joint's
 * feedback, so it has to follow the solve, and removes joints past their limits. RefreshFeedback
 * decides which joints are measured at all.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ImplicitDrive.h"

namespace engine::physics {

using namespace world_detail;

namespace {

// The Y angle is the middle Euler axis and must stay clear of +-pi/2.
constexpr btScalar kMaxYAngle = kPi / 2 - 0.05f;

}  // namespace

// --- Joints ------------------------------------------------------------------------------

JointId PhysicsWorld::CreateJoint(const ConfigurableJointDesc& desc) {
    Impl& w = *impl_;
    BodyRecord* a = w.Body(desc.body);
    BodyRecord* b = w.Body(desc.connectedBody);
    // A null second body ties the joint to the world, but one that was named and is gone is
    // refused, as is a body joined to itself.
    if (!a || (!desc.connectedBody.IsNull() && !b) || a == b) return {};

    btVector3 x = ToBt(desc.axis);
    if (x.length2() < SIMD_EPSILON) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = ToBt(desc.secondaryAxis);
    // Takes from the secondary axis its part along x, leaving a right angle: x (1, 0, 0) and
    // secondary (1, 1, 0) give y (0, 1, 0) and z (0, 0, 1). A secondary axis that is parallel or
    // zero leaves nothing, and btPlaneSpace1 picks a perpendicular.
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
    // Taking B's frame from the present poses makes the bodies' placement at creation the joint's
    // zero position and angle.
    rec->framePoseB = b ? w.PoseOf(*b).inverse() * worldFrame : worldFrame;
    btRigidBody& rbB = b ? *b->rb : btTypedConstraint::getFixedBody();
    // Bullet measures frames from the centre of mass, hence comInv in front of each pose frame;
    // the fixed body stands for the world and takes the world frame unchanged.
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
                // A lower limit above the upper one means a free axis to Bullet.
                c.setLimit(i, 1, -1);
                break;
        }
        const AngularLimit& l = desc.angular[i];
        btScalar lo = l.low;
        btScalar hi = l.high;
        JointMotion motion = l.motion;
        // The middle angle cannot run free without reaching the Euler singularity, so Free becomes
        // limits of about +-1.52 rad; a requested -2 to 0.5 is clamped to -1.52 to 0.5.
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
                // Ordered because reversed bounds, say 0.5 and -0.5, would free the axis.
                c.setLimit(3 + i, std::min(lo, hi), std::max(lo, hi));
                break;
            case JointMotion::Free:
                c.setLimit(3 + i, 1, -1);
                break;
        }
    }
    w.RefreshFeedback(*rec);
    w.world->addConstraint(&c, !desc.enableCollision);
    const JointId id = w.joints.Insert(std::move(rec));
    // The setters look the joint up by id, so they follow Insert. SetAngularXDrive works out
    // `driven` from both drives, so the YZ drive copied with the description needs no call.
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
    // ApplyDrives passes over a joint that is not driven, so motors left running have to be
    // stopped here.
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
    // Same XYZ order as the constraint, so the targets compare axis by axis with its angles.
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(rotation).normalized()),
                                                     angles);
    j->targetAngles = angles;
}

float PhysicsWorld::GetBreakForce(JointId id) const {
    const JointRecord* j = impl_->joints.Get(id);
    return j ? j->desc.breakForce : 0.f;
}

void PhysicsWorld::SetBreakForce(JointId id, float force) {
    if (JointRecord* j = impl_->joints.Get(id)) {
        j->desc.breakForce = force;
        impl_->RefreshFeedback(*j);
    }
}

float PhysicsWorld::GetBreakTorque(JointId id) const {
    const JointRecord* j = impl_->joints.Get(id);
    return j ? j->desc.breakTorque : 0.f;
}

void PhysicsWorld::SetBreakTorque(JointId id, float torque) {
    if (JointRecord* j = impl_->joints.Get(id)) {
        j->desc.breakTorque = torque;
        impl_->RefreshFeedback(*j);
    }
}

Vec3 PhysicsWorld::GetJointAngles(JointId id) const {
    JointRecord* j = impl_->joints.Get(id);
    if (!j) return {};
    // The constraint's angles are cached, so they are recomputed from the bodies' present
    // transforms.
    j->constraint->calculateTransforms();
    return {j->constraint->getAngle(0), j->constraint->getAngle(1), j->constraint->getAngle(2)};
}

Vec3 PhysicsWorld::GetJointForce(JointId id) const {
    JointRecord* j = impl_->joints.Get(id);
    if (!j) return {};
    // The first request turns measuring on. A joint without feedback until then returns zero until
    // CheckJointBreaks has next stored a force.
    if (!j->measured) {
        j->measured = true;
        impl_->RefreshFeedback(*j);
    }
    return FromBt(j->lastForce);
}

Vec3 PhysicsWorld::GetJointTorque(JointId id) const {
    JointRecord* j = impl_->joints.Get(id);
    if (!j) return {};
    if (!j->measured) {
        j->measured = true;
        impl_->RefreshFeedback(*j);
    }
    return FromBt(j->lastTorque);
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

void PhysicsWorld::Impl::RefreshJointFrames(JointRecord& j) {
    const BodyRecord* a = Body(j.desc.body);
    const BodyRecord* b = Body(j.desc.connectedBody);
    // The pose frames stay as they are while comInv may change, so this brings Bullet's frames in
    // line with a new centre of mass. Body A must be alive.
    j.constraint->setFrames(a->comInv * j.framePoseA, b ? b->comInv * j.framePoseB : j.framePoseB);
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
        // Acts like a rope, slack up to maxDistance. The length check also avoids dividing by
        // zero.
        if (x <= 0 || dist <= SIMD_EPSILON) continue;
        const btVector3 n = delta / dist;
        const btVector3 ra = pa - a->rb->getCenterOfMassPosition();
        btVector3 va = a->rb->getVelocityInLocalPoint(ra);
        btScalar invMass = 0;
        const bool aDyn = a->motion == MotionType::Dynamic;
        if (aDyn) {
            const btVector3 rn = ra.cross(n);
            // Inverse mass felt along n at the anchor, including the body's rotation; bodies that
            // are not dynamic add nothing and count as immovable.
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
        // Uses the stretch and speed that the impulse itself will leave behind. With h 0.02,
        // spring 100, damper 5, x 0.5, closing 0 and invMass 1, soft is 7 and j is 1 / 1.14, about
        // 0.88, against 1 for an explicit force.
        const btScalar j = h * (d.spring * x - soft * closing) / (1 + h * soft * invMass);
        // Pulls only: with those numbers a closing speed of 10 gives 50 - 70, below zero, and no
        // impulse.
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
    // Bullet holds a raw pointer to the constraint, so it leaves the world before Erase destroys
    // it.
    world->removeConstraint(j->constraint.get());
    // Wakes sleeping bodies that the joint may have been holding up.
    for (BodyId bid : {j->desc.body, j->desc.connectedBody})
        if (BodyRecord* b = Body(bid); b && b->motion == MotionType::Dynamic) b->rb->activate();
    joints.Erase(id);
}

void PhysicsWorld::Impl::RefreshFeedback(JointRecord& j) {
    const bool breakable = std::isfinite(j.desc.breakForce) || std::isfinite(j.desc.breakTorque);
    j.constraint->setJointFeedback(!listenersOnly || breakable || j.measured ? &j.feedback
                                                                             : nullptr);
    // Keeps an old reading from being reported once measuring is off.
    if (!j.constraint->getJointFeedback()) {
        j.lastForce.setZero();
        j.lastTorque.setZero();
    }
}

void PhysicsWorld::Impl::CheckJointBreaks() {
    for (uint32_t i = 0; i < joints.Capacity(); ++i) {
        JointRecord* j = joints.At(i);
        if (!j || !j->constraint->getJointFeedback()) continue;
        const btGeneric6DofSpring2Constraint& c = *j->constraint;
        const btJointFeedback& fb = j->feedback;
        const BodyRecord* b = Body(j->desc.connectedBody);
        const BodyRecord* a = Body(j->desc.body);
        // Feedback is scaled by each body's motion factors: read the side that is not frozen.
        const bool useB = !b || b->freeze == 0 || (a && a->freeze != 0);
        if (useB) {
            // The cached frame is centre of mass times offset, so the inverse offset recovers the
            // centre of mass the frame was computed from.
            const btTransform comB = c.getCalculatedTransformB() * c.getFrameOffsetB().inverse();
            const btVector3 r = c.getCalculatedTransformB().getOrigin() - comB.getOrigin();
            j->lastForce = fb.m_appliedForceBodyB;
            // Moves the torque from the centre of mass to the joint: with r (1, 0, 0) and force
            // (0, 10, 0), a torque of (0, 0, 12) becomes (0, 0, 2).
            j->lastTorque = fb.m_appliedTorqueBodyB - r.cross(fb.m_appliedForceBodyB);
        } else {
            const btTransform comA = c.getCalculatedTransformA() * c.getFrameOffsetA().inverse();
            const btVector3 r = c.getCalculatedTransformA().getOrigin() - comA.getOrigin();
            // Negated so that both branches give the load on body B.
            j->lastForce = -fb.m_appliedForceBodyA;
            j->lastTorque = -(fb.m_appliedTorqueBodyA - r.cross(fb.m_appliedForceBodyA));
        }
        const btScalar force = j->lastForce.length();
        const btScalar torque = j->lastTorque.length();
        // Strictly greater: a load equal to the limit holds, and an infinite limit is not passed.
        if (force > j->desc.breakForce || torque > j->desc.breakTorque) {
            // Recorded before RemoveJoint, which erases the record these values come from.
            events.jointBreaks.push_back({joints.IdAt(i), j->desc.body, j->desc.connectedBody,
                                          j->desc.userPointer, j->desc.userIndex, force, torque});
            RemoveJoint(joints.IdAt(i));
        }
    }
}

}  // namespace engine::physics
