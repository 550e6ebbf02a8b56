// The plain-Bullet reference: the game's ragdoll (capsule limbs with feet, six-degree joints with
// angular limits and drives, the prefab's masses and posing forces) on the same grid, with boxes
// the size of the weapons dropped on the same ragdolls at the same rate. No scene, no components:
// Bullet's own cost.
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "Measure.h"

namespace sandbox {
namespace {

// height includes both round caps. kJoints refers to limbs by their index in kLimbs, and index 0
// must stay the hips, because AddRagdoll records that body for drop targets and the hip height.
struct Limb {
    float radius, height, mass;
    float x, y;  // centre in the standing pose, feet on y = 0
    // Over one ragdoll these add up to zero (150 + 400 - 275 - 275), so they stretch the body
    // upright without carrying any of its weight.
    float lift;  // the posing force that holds the pose while standing, newtons up
    bool foot;   // a lower leg with a foot capsule along z
};
// The ragdoll prefab's limbs: hips, spine, head, arms (upper, lower), legs (upper, lower).
constexpr std::array<Limb, 11> kLimbs{{{0.12f, 0.30f, 12.0f, 0, 1.00f, 0, false},
                                       {0.14f, 0.40f, 17.0f, 0, 1.33f, 150, false},
                                       {0.11f, 0.24f, 5.5f, 0, 1.68f, 400, false},
                                       {0.05f, 0.30f, 2.2f, -0.24f, 1.33f, 0, false},
                                       {0.045f, 0.30f, 1.8f, -0.24f, 1.02f, 0, false},
                                       {0.05f, 0.30f, 2.2f, 0.24f, 1.33f, 0, false},
                                       {0.045f, 0.30f, 1.8f, 0.24f, 1.02f, 0, false},
                                       {0.07f, 0.42f, 8.5f, -0.10f, 0.64f, 0, false},
                                       {0.06f, 0.42f, 5.3f, -0.10f, 0.22f, -275, true},
                                       {0.07f, 0.42f, 8.5f, 0.10f, 0.64f, 0, false},
                                       {0.06f, 0.42f, 5.3f, 0.10f, 0.22f, -275, true}}};
// limb becomes the constraint's body A and parent its body B. The x axis has separate low and high
// limits, while y_ and z are half-ranges used as plus and minus.
struct Joint {
    int limb, parent;
    float x, y;                // anchor in the standing pose
    float xLow, xHigh, y_, z;  // angular limits, radians
    float spring, maxForce;
};
// Ten joints tie the eleven limbs into one tree rooted at the hips. Each x range includes zero,
// the rest angle the drives pull towards.
constexpr std::array<Joint, 10> kJoints{
    {{1, 0, 0, 1.15f, -0.5f, 0.8f, 0.5f, 0.4f, 2000, 4000},
     {2, 1, 0, 1.55f, -0.6f, 0.6f, 0.8f, 0.5f, 1000, 2000},
     {3, 1, -0.24f, 1.48f, -1.2f, 2.0f, 1.0f, 1.2f, 1000, 2000},
     {4, 3, -0.24f, 1.175f, 0.0f, 2.3f, 0.8f, 0.1f, 1000, 2000},
     {5, 1, 0.24f, 1.48f, -1.2f, 2.0f, 1.0f, 1.2f, 1000, 2000},
     {6, 5, 0.24f, 1.175f, 0.0f, 2.3f, 0.8f, 0.1f, 1000, 2000},
     {7, 0, -0.10f, 0.86f, -1.6f, 0.5f, 0.4f, 0.6f, 3000, 6000},
     {8, 7, -0.10f, 0.43f, 0.0f, 2.2f, 0.1f, 0.1f, 3000, 6000},
     {9, 0, 0.10f, 0.86f, -1.6f, 0.5f, 0.4f, 0.6f, 3000, 6000},
     {10, 9, 0.10f, 0.43f, 0.0f, 2.2f, 0.1f, 0.1f, 3000, 6000}}};

// The game's world settings: pools for a big pile, sweep-and-prune in a 1 km box.
btDefaultCollisionConstructionInfo GamePools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 8192;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    return info;
}

// Owns everything Bullet only points to. Member order matters: members are destroyed in reverse,
// so joints go before bodies, bodies before their motion states and shapes, and the world and its
// helpers last.
struct World {
    btDefaultCollisionConfiguration config{GamePools()};
    btCollisionDispatcher dispatcher{&config};
    // The last argument caps how many objects the broadphase can hold at once.
    btAxisSweep3 broadphase{btVector3(-500, -500, -500), btVector3(500, 500, 500), 16384};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    struct Drive {
        btGeneric6DofSpring2Constraint* joint;
        float spring, damper, maxForce;
    };
    // Non-owning pointers into joints; they stay valid when that vector grows because the
    // constraints live on the heap.
    std::vector<Drive> drives;
    std::vector<std::pair<btRigidBody*, float>> lifts;

    // Constraints leave first because they refer to the bodies. An expired bundle is already out
    // of the world, hence the check.
    ~World() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies)
            if (b->isInWorld()) world.removeRigidBody(b.get());
    }
    // Takes ownership of the shape and returns a pointer that World keeps owning. A mass of zero
    // makes a static body, which needs no inertia. Children of a compound shape must be put in
    // shapes by the caller, as Bullet's compound does not own them.
    btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btTransform t;
        t.setIdentity();
        t.setOrigin(at);
        states.push_back(std::make_unique<btDefaultMotionState>(t));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape.get(),
                                                      inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        b->setActivationState(DISABLE_DEACTIVATION);  // awake, as in the game variant
        world.addRigidBody(b);
        shapes.push_back(std::move(shape));
        return b;
    }
};

// The standing pose held the way the game's joints hold it: each angular row a motor whose
// target speed and softness make an implicit spring-damper towards the rest angle (zero).
void ApplyDrives(std::vector<World::Drive>& drives) {
    const btScalar h = kStep;
    for (World::Drive& d : drives) {
        btGeneric6DofSpring2Constraint& c = *d.joint;
        // Refreshes the cached axes and angles from the current body poses; getAxis and getAngle
        // below would otherwise return old values.
        c.calculateTransforms();
        // The implicit form adds h times the spring to the damper, which keeps stiff springs
        // stable. With a step of 0.02 s, spring 2000 and damper 10 this is 50, so a joint 0.1 rad
        // off rest gets a target speed of -4 rad/s.
        const btScalar denom = d.damper + h * d.spring;
        for (int axis = 0; axis < 3; ++axis) {
            const btVector3 a = c.getAxis(axis);
            // Inverse inertia of both bodies about this axis; its reciprocal scales the softness
            // below to the pair's effective inertia.
            const btScalar invMass = a.dot(c.getRigidBodyA().getInvInertiaTensorWorld() * a) +
                                     a.dot(c.getRigidBodyB().getInvInertiaTensorWorld() * a);
            // Neither body can turn about this axis, and the division below would blow up.
            if (invMass <= SIMD_EPSILON) continue;
            // Rows 0 to 2 of the constraint are linear, 3 to 5 angular.
            const int row = 3 + axis;
            c.enableMotor(row, true);
            c.setMaxMotorForce(row, d.maxForce * h);
            c.setTargetVelocity(row, -d.spring * c.getAngle(axis) / denom);
            c.setParam(BT_CONSTRAINT_CFM, (1 / invMass) / (h * denom), row);
        }
    }
}

// Keeps the whole pile in one World and refers to its bodies by plain pointers. Step drives
// everything: it drops and removes weapons, then times the drives, posing forces and simulation
// together.
class BulletSandbox : public Pile {
public:
    explicit BulletSandbox(int ragdolls) {
        w_.world.setGravity(btVector3(0, -9.81f, 0));
        w_.world.getSolverInfo().m_numIterations = 10;
        // The box is 1 m thick and centred at -0.5, so its top lies at y = 0, where the feet
        // start.
        w_.Add(std::make_unique<btBoxShape>(btVector3(15, 0.5f, 15)), 0, btVector3(0, -0.5f, 0));
        for (int r = 0; r < ragdolls; ++r)
            AddRagdoll(SlotOf(static_cast<std::size_t>(r), static_cast<std::size_t>(ragdolls)));
    }

    // Adding and removing weapons happens before the clock starts, so their cost is not in the
    // returned milliseconds.
    double Step() override {
        // Without ragdolls there is no drop target, so nothing is simulated and the step counter
        // stays put.
        if (hips_.empty()) return 0;
        if (step_ % kDropEvery == 0) Drop();
        // Entries are never erased; each matches a single step. The removed body stays owned by
        // World until the end.
        for (auto& [when, body] : bundles_)
            if (when == step_ && body->isInWorld()) w_.world.removeRigidBody(body);
        ++step_;
        const auto start = std::chrono::steady_clock::now();
        ApplyDrives(w_.drives);
        // Bullet clears applied forces after a step, so the lifts have to be applied again each
        // time.
        for (auto& [body, lift] : w_.lifts) body->applyCentralForce(btVector3(0, lift, 0));
        // Zero substeps makes Bullet advance once by exactly kStep, with no time carried over or
        // interpolated.
        w_.world.stepSimulation(kStep, 0, kStep);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        last_.physicsMs = ms;
        return ms;
    }
    StepInfo LastStep() const override { return last_; }
    // Counts moving bodies only: the floor has zero inverse mass and expired bundles are out of
    // the world. One ragdoll after its first step gives 12, eleven limbs and one weapon.
    int Bodies() const override {
        int n = 0;
        for (auto& b : w_.bodies)
            if (b->isInWorld() && b->getInvMass() > 0) ++n;
        return n;
    }
    // Starts at 1.0, the hips' standing height, and sinks as ragdolls fall.
    double MeanHipHeight() const override {
        double sum = 0;
        for (btRigidBody* h : hips_) sum += h->getWorldTransform().getOrigin().y();
        return hips_.empty() ? 0 : sum / static_cast<double>(hips_.size());
    }

private:
    // Creates all limbs first, then the joints, which need both of their bodies to exist.
    void AddRagdoll(const Slot& s) {
        std::array<btRigidBody*, kLimbs.size()> limbs{};
        for (std::size_t i = 0; i < kLimbs.size(); ++i) {
            const Limb& l = kLimbs[i];
            std::unique_ptr<btCollisionShape> shape =
                std::make_unique<btCapsuleShape>(l.radius, l.height - 2 * l.radius);
            if (l.foot) {
                auto compound = std::make_unique<btCompoundShape>();
                btTransform t;
                t.setIdentity();
                compound->addChildShape(t, shape.get());
                // The leg's centre is at 0.22, so the foot's is at 0.03; with a radius of 0.03 its
                // sole just touches the floor.
                t.setOrigin(btVector3(0, -0.19f, 0.04f));
                auto foot = std::make_unique<btCapsuleShapeZ>(0.03f, 0.26f - 0.06f);
                compound->addChildShape(t, foot.get());
                // The compound holds plain pointers to both children, so they are kept alive here
                // before shape is reused for the compound.
                w_.shapes.push_back(std::move(shape));
                w_.shapes.push_back(std::move(foot));
                shape = std::move(compound);
            }
            limbs[i] = w_.Add(std::move(shape), l.mass, btVector3(s.x + l.x, l.y, s.z));
            limbs[i]->setDamping(0, 0.05f);
            if (l.lift != 0) w_.lifts.emplace_back(limbs[i], l.lift);
        }
        hips_.push_back(limbs[0]);
        for (const Joint& j : kJoints) {
            const Limb& child = kLimbs[static_cast<std::size_t>(j.limb)];
            const Limb& parent = kLimbs[static_cast<std::size_t>(j.parent)];
            btTransform inChild, inParent;
            inChild.setIdentity();
            inParent.setIdentity();
            // Anchors are relative to each limb's centre, which works by subtraction alone because
            // the limbs start unrotated. For the joint of limbs 8 and 7 at y = 0.43 this gives
            // 0.43 - 0.22 = 0.21 in the child and 0.43 - 0.64 = -0.21 in the parent.
            inChild.setOrigin(btVector3(j.x - child.x, j.y - child.y, 0));
            inParent.setOrigin(btVector3(j.x - parent.x, j.y - parent.y, 0));
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(
                *limbs[static_cast<std::size_t>(j.limb)],
                *limbs[static_cast<std::size_t>(j.parent)], inChild, inParent);
            // Equal lower and upper limits lock translation, so the limbs can only turn about the
            // anchor.
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            c->setAngularLowerLimit(btVector3(j.xLow, -j.y_, -j.z));
            c->setAngularUpperLimit(btVector3(j.xHigh, j.y_, j.z));
            // True turns off collision between the two linked limbs. Neighbours overlap in the
            // standing pose, as the hips reach up to 1.15 and the spine starts at 1.13, and
            // contacts would push them apart.
            w_.world.addConstraint(c.get(), true);
            // All joints share a damper of 10. The plain pointer is taken before the constraint
            // moves into joints.
            w_.drives.push_back({c.get(), j.spring, 10, j.maxForce});
            w_.joints.push_back(std::move(c));
        }
    }

    // Weapon-sized boxes: blade with hilt, star, bundle; a bundle leaves 3 s after it came, as
    // TNT does.
    void Drop() {
        // Half extents, so the blade is 1.1 m long. Shape and mass are both picked by the drop
        // number modulo 3 and must stay in the same order.
        static const btVector3 kHalves[] = {
            {0.55f, 0.035f, 0.02f}, {0.23f, 0.23f, 0.03f}, {0.23f, 0.25f, 0.15f}};
        static constexpr float kMasses[] = {1.5f, 0.4f, 2.0f};
        const int d = drops_++;
        // Uses the hips' current position, so a weapon also falls onto a ragdoll that has toppled
        // or slid away from its slot.
        const btVector3 at = hips_[DropTarget(d, hips_.size())]->getWorldTransform().getOrigin() +
                             btVector3(0, kDropHeight, 0);
        std::unique_ptr<btCollisionShape> shape = std::make_unique<btBoxShape>(kHalves[d % 3]);
        if (d % 3 == 0) {
            // The blade and its hilt, as the weapon's two colliders.
            auto compound = std::make_unique<btCompoundShape>();
            btTransform t;
            t.setIdentity();
            // Along x the blade spans -0.40 to 0.70 and the hilt -0.77 to -0.43, around a body
            // origin that is also the centre of mass.
            t.setOrigin(btVector3(0.15f, 0, 0));
            compound->addChildShape(t, shape.get());
            t.setOrigin(btVector3(-0.6f, 0, 0));
            auto hilt = std::make_unique<btBoxShape>(btVector3(0.17f, 0.025f, 0.025f));
            compound->addChildShape(t, hilt.get());
            w_.shapes.push_back(std::move(shape));
            w_.shapes.push_back(std::move(hilt));
            shape = std::move(compound);
        }
        btRigidBody* b = w_.Add(std::move(shape), kMasses[d % 3], at);
        // Step checks removals before simulating, so a bundle dropped at step s takes part in
        // steps s to s + 149, 150 in all.
        if (d % 3 == 2) bundles_.emplace_back(step_ + 150, b);
    }

    World w_;
    std::vector<btRigidBody*> hips_;
    std::vector<std::pair<int, btRigidBody*>> bundles_;  // removal step, body
    int step_ = 0;
    int drops_ = 0;
    StepInfo last_;
};

}  // namespace

// The caller owns the pile. A count of zero is allowed and gives a pile whose Step returns 0.
std::unique_ptr<Pile> MakeBulletPile(int ragdolls) {
    return std::make_unique<BulletSandbox>(ragdolls);
}

}  // namespace sandbox
