// The pile on plain Bullet and on our physics world, with the world settings the engine uses.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "EngineVariant.h"
#include "engine/physics/ImplicitDrive.h"
#include "engine/physics/PhysicsWorld.h"

namespace bench {
namespace {

using engine::physics::BroadphaseKind;
using engine::physics::WorldSettings;

// Turns a plain float triple of the description by q. It adds no translation, so it serves
// directions as it is, and callers placing a point add the slot's position themselves.
btVector3 Rotated(const float v[3], const btQuaternion& q) {
    return quatRotate(q, btVector3(v[0], v[1], v[2]));
}

/// The joint frame in the world: X = axis, Y = secondary, Z = X cross Y.
btTransform JointFrame(const RagdollJointDesc& j, const PilePlacement& at) {
    // The description is in the standing pose, so the slot's yaw turns the axis, the secondary
    // axis and the anchor, while the slot's position is added to the anchor alone.
    const btQuaternion yaw(btVector3(0, 1, 0), at.yaw);
    const btVector3 x = Rotated(j.axis, yaw).normalized();
    const btVector3 y = Rotated(j.secondary, yaw).normalized();
    // Z has unit length only while axis and secondary are perpendicular, as they are in every
    // entry of kJoints.
    const btVector3 z = x.cross(y);
    const btVector3 origin = Rotated(j.anchor, yaw) + btVector3(at.x, at.y, at.z);
    // btMatrix3x3 takes its numbers row by row, so the three axes become columns and the matrix
    // maps joint coordinates to world ones. With yaw 0, axis (1,0,0) and secondary (0,1,0) it is
    // the identity.
    return btTransform(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                       origin);
}

// Raises a pool size of zero or less to 1. The result has to exist before the configuration does,
// because Bullet allocates both pools in that constructor.
btDefaultCollisionConstructionInfo PoolInfo(const WorldSettings& s) {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = std::max(1, s.manifoldPoolSize);
    info.m_defaultMaxCollisionAlgorithmPoolSize = std::max(1, s.algorithmPoolSize);
    return info;
}

// Builds the pile directly on Bullet. Bullet keeps raw pointers to what it is given, so this class
// owns every shape, body and joint, and the order of its members and of its teardown matters.
class BulletPile : public Pile {
public:
    BulletPile(int ragdolls, const WorldSettings& s)
        : h_(s.fixedStep), config_(PoolInfo(s)), dispatcher_(&config_) {
        if (s.broadphase == BroadphaseKind::AxisSweep) {
            const btScalar e = s.worldHalfExtent;
            // The handle count is passed as an unsigned short, so the capacity is clamped before
            // the cast: 0 becomes 2 and 40000 becomes 32767.
            broadphase_ = std::make_unique<btAxisSweep3>(
                btVector3(-e, -e, -e), btVector3(e, e, e),
                static_cast<unsigned short>(std::clamp(s.sweepCapacity, 1, 32766) + 1));
        } else {
            broadphase_ = std::make_unique<btDbvtBroadphase>();
        }
        world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, broadphase_.get(),
                                                           &solver_, &config_);
        world_->setGravity(btVector3(s.gravity.x, s.gravity.y, s.gravity.z));
        world_->getSolverInfo().m_numIterations = s.solverIterations;
        world_->getSimulationIslandManager()->setSplitIslands(s.splitIslands);

        // btBoxShape takes half extents, so this is a 100 x 2 x 100 box. Centred at y = -1, its
        // top lies at y = 0.
        shapes_.push_back(std::make_unique<btBoxShape>(btVector3(50, 1, 50)));
        // Mass 0 makes the body static in Bullet.
        bodies_.push_back(std::make_unique<btRigidBody>(0, nullptr, shapes_.back().get()));
        bodies_.back()->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world_->addRigidBody(bodies_.back().get());

        // One capsule per kind of limb, shared by all ragdolls and indexed like kLimbs.
        std::vector<btCollisionShape*> limbShapes;
        for (const LimbDesc& l : kLimbs) {
            // Bullet's capsule height leaves out the caps, while LimbDesc counts them: the hips
            // pass 0.30 - 2 * 0.12 = 0.06.
            shapes_.push_back(std::make_unique<btCapsuleShape>(l.radius, l.height - 2 * l.radius));
            limbShapes.push_back(shapes_.back().get());
        }
        for (int r = 0; r < ragdolls; ++r) {
            const PilePlacement at = PileSlot(static_cast<std::size_t>(r));
            const btQuaternion yaw(btVector3(0, 1, 0), at.yaw);
            std::vector<btRigidBody*> limbs;
            for (std::size_t i = 0; i < kLimbs.size(); ++i) {
                const LimbDesc& l = kLimbs[i];
                btVector3 inertia;
                limbShapes[i]->calculateLocalInertia(l.mass, inertia);
                auto body = std::make_unique<btRigidBody>(l.mass, nullptr, limbShapes[i], inertia);
                const float p[3] = {l.x, l.y, l.z};
                body->setWorldTransform(
                    btTransform(yaw, Rotated(p, yaw) + btVector3(at.x, at.y, at.z)));
                body->setSleepingThresholds(s.sleepLinearSpeed, s.sleepAngularSpeed);
                // A body in this state stays active, so Step() never skips the drives of its
                // joints.
                if (!s.allowSleeping) body->setActivationState(DISABLE_DEACTIVATION);
                world_->addRigidBody(body.get());
                limbs.push_back(body.get());
                bodies_.push_back(std::move(body));
            }
            hips_.push_back(limbs[kHips]);
            for (const RagdollJointDesc& j : kJoints) {
                btRigidBody& a = *limbs[j.limb];
                btRigidBody& b = *limbs[j.parent];
                const btTransform frame = JointFrame(j, at);
                // One world frame is expressed in each body's own space, so both sides of the
                // joint coincide at the start and there is no error to pull together. The limb is
                // body A and its parent body B.
                auto c = std::make_unique<btGeneric6DofSpring2Constraint>(
                    a, b, a.getWorldTransform().inverse() * frame,
                    b.getWorldTransform().inverse() * frame, RO_XYZ);
                // Equal low and high limits lock an axis, so the three linear axes hold the anchor
                // in place.
                for (int axis = 0; axis < 3; ++axis) c->setLimit(axis, 0, 0);
                // Axes 3 to 5 are the rotations about the joint's X, Y and Z, in radians like the
                // description.
                c->setLimit(3, j.xLow, j.xHigh);
                c->setLimit(4, -j.yLimit, j.yLimit);
                c->setLimit(5, -j.zLimit, j.zLimit);
                // True turns off collisions between the two linked bodies. Neighbouring capsules
                // can overlap: the hips reach up to y = 1.15 and the spine starts at 1.13.
                world_->addConstraint(c.get(), true);
                joints_.push_back(std::move(c));
                // Pushed together with joints_, so one index serves both. The pointer stays valid
                // because kJoints has static storage.
                jointDescs_.push_back(&j);
            }
        }
    }
    // The members below world_ are destroyed before it, so everything is taken out of the world
    // first or it would be left with dangling pointers. Joints go before bodies because removing
    // one touches both of its bodies.
    ~BulletPile() override {
        for (auto& c : joints_) world_->removeConstraint(c.get());
        for (auto& b : bodies_) world_->removeRigidBody(b.get());
    }
    void Step() override {
        for (std::size_t i = 0; i < joints_.size(); ++i) {
            btGeneric6DofSpring2Constraint& c = *joints_[i];
            // A joint is skipped only when both bodies are inactive; one active body is enough to
            // need the drive.
            if (!c.getRigidBodyA().isActive() && !c.getRigidBodyB().isActive()) continue;
            const RagdollJointDesc& j = *jointDescs_[i];
            const engine::physics::JointDrive drive{j.spring, j.damper, j.maxForce};
            // Refreshes the joint's frames and angles, which date from before the last step moved
            // the bodies.
            c.calculateTransforms();
            for (int axis = 0; axis < 3; ++axis)
                engine::physics::ApplyImplicitDrive(c, axis, drive, 0, h_);
        }
        // The elapsed time equals the fixed step and one substep is allowed, so each call advances
        // exactly one step.
        world_->stepSimulation(h_, 1, h_);
    }
    double MeanHipHeight() const override {
        double sum = 0;
        for (const btRigidBody* b : hips_) sum += b->getCenterOfMassPosition().y();
        // An empty pile gives 0 instead of dividing by zero. A bottom-layer ragdoll starts with
        // its hips at 0.05 + 1.00 = 1.05.
        return hips_.empty() ? 0 : sum / static_cast<double>(hips_.size());
    }

private:
    btScalar h_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // Declared after the configuration, dispatcher, broadphase and solver it points to, so it is
    // destroyed before them.
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints_;
    std::vector<const RagdollJointDesc*> jointDescs_;
    // Borrowed from bodies_, one per ragdoll.
    std::vector<btRigidBody*> hips_;
};

// Builds the same pile through PhysicsWorld, which is addressed by ids, so there are no Bullet
// objects to own here.
class WorldPile : public Pile {
public:
    WorldPile(int ragdolls, const WorldSettings& s) : world_(s) {
        using namespace engine::physics;
        BodyDesc ground;
        ground.motion = MotionType::Static;
        ground.pose.position = {0, -1, 0};
        // Takes full sizes where btBoxShape takes halves, giving the same ground.
        world_.AddCollider(world_.CreateBody(ground), ColliderDesc::Box({100, 2, 100}));
        for (int r = 0; r < ragdolls; ++r) {
            const PilePlacement at = PileSlot(static_cast<std::size_t>(r));
            // AngleAxis is given degrees: slot 1's 0.65 rad becomes about 37.2.
            const engine::Quat yaw =
                engine::Quat::AngleAxis(at.yaw * 180.f / 3.14159265f, {0, 1, 0});
            std::vector<BodyId> limbs;
            for (const LimbDesc& l : kLimbs) {
                BodyDesc d;
                d.pose.position =
                    yaw * engine::Vec3{l.x, l.y, l.z} + engine::Vec3{at.x, at.y, at.z};
                d.pose.rotation = yaw;
                d.mass = l.mass;
                // Matches the plain Bullet bodies, whose angular damping is 0 by default.
                d.angularDrag = 0;
                const BodyId body = world_.CreateBody(d);
                // The total height goes in unchanged here, caps included.
                world_.AddCollider(body, ColliderDesc::Capsule(l.radius, l.height));
                limbs.push_back(body);
            }
            hips_.push_back(limbs[kHips]);
            for (const RagdollJointDesc& j : kJoints) {
                const LimbDesc& l = kLimbs[j.limb];
                ConfigurableJointDesc d;
                d.body = limbs[j.limb];
                d.connectedBody = limbs[j.parent];
                // The anchor is relative to the limb's centre and needs no yaw, since the body
                // carries it: for the spine, 1.15 - 1.33 = -0.18.
                d.anchor = {j.anchor[0] - l.x, j.anchor[1] - l.y, j.anchor[2] - l.z};
                d.axis = {j.axis[0], j.axis[1], j.axis[2]};
                d.secondaryAxis = {j.secondary[0], j.secondary[1], j.secondary[2]};
                d.angular[0] = {JointMotion::Limited, j.xLow, j.xHigh};
                d.angular[1] = {JointMotion::Limited, -j.yLimit, j.yLimit};
                d.angular[2] = {JointMotion::Limited, -j.zLimit, j.zLimit};
                d.angularXDrive = {j.spring, j.damper, j.maxForce};
                // The same spring, damper and force limit act about all three axes, as in
                // BulletPile::Step().
                d.angularYZDrive = d.angularXDrive;
                world_.CreateJoint(d);
            }
        }
    }
    void Step() override { world_.Step(); }
    double MeanHipHeight() const override {
        double sum = 0;
        for (auto b : hips_) sum += world_.GetCenterOfMass(b).y;
        return hips_.empty() ? 0 : sum / static_cast<double>(hips_.size());
    }

private:
    engine::physics::PhysicsWorld world_;
    std::vector<engine::physics::BodyId> hips_;
};

}  // namespace

std::unique_ptr<Pile> MakeBulletPile(int ragdolls, const WorldSettings& settings) {
    return std::make_unique<BulletPile>(ragdolls, settings);
}

std::unique_ptr<Pile> MakeWorldPile(int ragdolls, const WorldSettings& settings) {
    return std::make_unique<WorldPile>(ragdolls, settings);
}

}  // namespace bench
