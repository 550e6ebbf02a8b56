// Ragdoll pile: N humanoid ragdolls dropped in a heap on a ground box, stepped 500 times at 50 Hz.
// Prints one line per N with the milliseconds per step of each variant and engine/bullet:
//   ragdolls=N engine_ms=X tuned_ms=T game_ms=G bullet_ms=Y world_ms=Z ratio=X/Y
// then the median time of 50 reloads of the game scene with a three-ragdoll level:
//   reload_ms=R
// Variants run one after another on the same description (RagdollDesc.h); a new variant adds
// one entry to kVariants and one column to the line.
//
// Options: --counts 1,10,50   --steps 500   --iterations 10   --broadphase dbvt|sweep
//          --nosleep          --sleepspeed 0.8,1.0 (linear m/s, angular rad/s)
//          --only engine|tuned|game|bullet|world|reload  --verbose (adds the mean hip height, to see the pile really fell)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "EngineVariant.h"
#include "RagdollDesc.h"
#include "physics/ImplicitDrive.h"
#include "physics/PhysicsWorld.h"

namespace {

using bench::kJoints;
using bench::kLimbs;

struct Options {
    std::vector<int> counts{1, 10, 50, 100, 160};
    int steps = bench::kSteps;
    int iterations = 10;
    bool sweep = false;
    bool sleep = true;
    float sleepLinear = 0.8f;
    float sleepAngular = 1.0f;
    std::string only;
    bool verbose = false;
};

/// Milliseconds per step of one variant for N ragdolls, plus a figure to show it really ran.
struct Result {
    double msPerStep = 0;
    double meanHipHeight = 0;
};

btVector3 Rotated(const float v[3], const btQuaternion& q) {
    return quatRotate(q, btVector3(v[0], v[1], v[2]));
}

/// The joint frame in the world: X = axis, Y = secondary, Z = X cross Y.
btTransform JointFrame(const bench::RagdollJointDesc& j, const bench::PilePlacement& at) {
    const btQuaternion yaw(btVector3(0, 1, 0), at.yaw);
    const btVector3 x = Rotated(j.axis, yaw).normalized();
    const btVector3 y = Rotated(j.secondary, yaw).normalized();
    const btVector3 z = x.cross(y);
    const btVector3 origin = Rotated(j.anchor, yaw) + btVector3(at.x, at.y, at.z);
    return btTransform(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                       origin);
}

// --- Plain Bullet -----------------------------------------------------------------------

Result RunPlainBullet(int ragdolls, const Options& o) {
    const btScalar h = bench::kStep;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    std::unique_ptr<btBroadphaseInterface> broadphase;
    if (o.sweep)
        broadphase = std::make_unique<btAxisSweep3>(btVector3(-200, -200, -200), btVector3(200, 200, 200));
    else
        broadphase = std::make_unique<btDbvtBroadphase>();
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, broadphase.get(), &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = o.iterations;

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
    std::vector<const bench::RagdollJointDesc*> jointDescs;

    shapes.push_back(std::make_unique<btBoxShape>(btVector3(50, 1, 50)));
    bodies.push_back(std::make_unique<btRigidBody>(0, nullptr, shapes.back().get()));
    bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    world.addRigidBody(bodies.back().get());

    std::vector<btCollisionShape*> limbShapes;
    for (const bench::LimbDesc& l : kLimbs) {
        shapes.push_back(std::make_unique<btCapsuleShape>(l.radius, l.height - 2 * l.radius));
        limbShapes.push_back(shapes.back().get());
    }
    std::vector<btRigidBody*> hips;
    for (int r = 0; r < ragdolls; ++r) {
        const bench::PilePlacement at = bench::PileSlot(static_cast<std::size_t>(r));
        const btQuaternion yaw(btVector3(0, 1, 0), at.yaw);
        std::vector<btRigidBody*> limbs;
        for (std::size_t i = 0; i < kLimbs.size(); ++i) {
            const bench::LimbDesc& l = kLimbs[i];
            btVector3 inertia;
            limbShapes[i]->calculateLocalInertia(l.mass, inertia);
            auto body = std::make_unique<btRigidBody>(l.mass, nullptr, limbShapes[i], inertia);
            const float p[3] = {l.x, l.y, l.z};
            body->setWorldTransform(btTransform(yaw, Rotated(p, yaw) + btVector3(at.x, at.y, at.z)));
            body->setSleepingThresholds(o.sleepLinear, o.sleepAngular);
            if (!o.sleep) body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            limbs.push_back(body.get());
            bodies.push_back(std::move(body));
        }
        hips.push_back(limbs[bench::kHips]);
        for (const bench::RagdollJointDesc& j : kJoints) {
            btRigidBody& a = *limbs[j.limb];
            btRigidBody& b = *limbs[j.parent];
            const btTransform frame = JointFrame(j, at);
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(
                a, b, a.getWorldTransform().inverse() * frame, b.getWorldTransform().inverse() * frame,
                RO_XYZ);
            for (int axis = 0; axis < 3; ++axis) c->setLimit(axis, 0, 0);
            c->setLimit(3, j.xLow, j.xHigh);
            c->setLimit(4, -j.yLimit, j.yLimit);
            c->setLimit(5, -j.zLimit, j.zLimit);
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
            jointDescs.push_back(&j);
        }
    }

    auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < o.steps; ++s) {
        for (std::size_t i = 0; i < joints.size(); ++i) {
            btGeneric6DofSpring2Constraint& c = *joints[i];
            if (!c.getRigidBodyA().isActive() && !c.getRigidBodyB().isActive()) continue;
            const bench::RagdollJointDesc& j = *jointDescs[i];
            const engine::physics::JointDrive drive{j.spring, j.damper, j.maxForce};
            c.calculateTransforms();
            for (int axis = 0; axis < 3; ++axis)
                engine::physics::ApplyImplicitDrive(c, axis, drive, 0, h);
        }
        world.stepSimulation(h, 1, h);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    Result result;
    result.msPerStep = ms / o.steps;
    for (btRigidBody* b : hips) result.meanHipHeight += b->getCenterOfMassPosition().y();
    result.meanHipHeight /= static_cast<double>(hips.size());
    for (auto& c : joints) world.removeConstraint(c.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    return result;
}

// --- Through our physics world ----------------------------------------------------------

Result RunWorld(int ragdolls, const Options& o) {
    using namespace engine::physics;
    WorldSettings settings;
    settings.fixedStep = bench::kStep;
    settings.solverIterations = o.iterations;
    settings.broadphase = o.sweep ? BroadphaseKind::AxisSweep : BroadphaseKind::Dbvt;
    settings.worldHalfExtent = 200;
    settings.allowSleeping = o.sleep;
    settings.sleepLinearSpeed = o.sleepLinear;
    settings.sleepAngularSpeed = o.sleepAngular;
    PhysicsWorld world(settings);

    BodyDesc ground;
    ground.motion = MotionType::Static;
    ground.pose.position = {0, -1, 0};
    world.AddCollider(world.CreateBody(ground), ColliderDesc::Box({100, 2, 100}));

    std::vector<BodyId> hips;
    for (int r = 0; r < ragdolls; ++r) {
        const bench::PilePlacement at = bench::PileSlot(static_cast<std::size_t>(r));
        const engine::Quat yaw = engine::Quat::AngleAxis(at.yaw * 180.f / 3.14159265f, {0, 1, 0});
        std::vector<BodyId> limbs;
        for (const bench::LimbDesc& l : kLimbs) {
            BodyDesc d;
            d.pose.position = yaw * engine::Vec3{l.x, l.y, l.z} + engine::Vec3{at.x, at.y, at.z};
            d.pose.rotation = yaw;
            d.mass = l.mass;
            d.angularDrag = 0;
            const BodyId body = world.CreateBody(d);
            world.AddCollider(body, ColliderDesc::Capsule(l.radius, l.height));
            limbs.push_back(body);
        }
        hips.push_back(limbs[bench::kHips]);
        for (const bench::RagdollJointDesc& j : kJoints) {
            const bench::LimbDesc& l = kLimbs[j.limb];
            ConfigurableJointDesc d;
            d.body = limbs[j.limb];
            d.connectedBody = limbs[j.parent];
            d.anchor = {j.anchor[0] - l.x, j.anchor[1] - l.y, j.anchor[2] - l.z};
            d.axis = {j.axis[0], j.axis[1], j.axis[2]};
            d.secondaryAxis = {j.secondary[0], j.secondary[1], j.secondary[2]};
            d.angular[0] = {JointMotion::Limited, j.xLow, j.xHigh};
            d.angular[1] = {JointMotion::Limited, -j.yLimit, j.yLimit};
            d.angular[2] = {JointMotion::Limited, -j.zLimit, j.zLimit};
            d.angularXDrive = {j.spring, j.damper, j.maxForce};
            d.angularYZDrive = d.angularXDrive;
            world.CreateJoint(d);
        }
    }

    auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < o.steps; ++s) world.Step();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Result result;
    result.msPerStep = ms / o.steps;
    for (BodyId b : hips) result.meanHipHeight += world.GetCenterOfMass(b).y;
    result.meanHipHeight /= static_cast<double>(hips.size());
    return result;
}

struct Variant {
    const char* column;
    std::function<Result(int, const Options&)> run;
};

Result RunEngineVariant(int ragdolls, const Options& o) {
    bench::PileSettings s;
    s.steps = o.steps;
    s.iterations = o.iterations;
    s.sweep = o.sweep;
    s.sleep = o.sleep;
    s.sleepLinear = o.sleepLinear;
    s.sleepAngular = o.sleepAngular;
    const bench::PileResult r = bench::RunEngine(ragdolls, s);
    return {r.msPerStep, r.meanHipHeight};
}

// The engine with the game's own world settings (Physics::Settings() as the game runs them),
// against which the untuned Bullet column is the bar to beat.
Result RunEngineTuned(int ragdolls, const Options& o) {
    bench::PileSettings s;
    s.steps = o.steps;
    s.useGameSettings = true;
    const bench::PileResult r = bench::RunEngine(ragdolls, s);
    return {r.msPerStep, r.meanHipHeight};
}

Result RunGameVariant(int ragdolls, const Options& o) {
    bench::PileSettings s;
    s.steps = o.steps;
    const bench::PileResult r = bench::RunGame(ragdolls, s);
    return {r.msPerStep, r.meanHipHeight};
}

const std::vector<Variant> kVariants{
    {"engine", RunEngineVariant},
    {"tuned", RunEngineTuned},
    {"game", RunGameVariant},
    {"bullet", RunPlainBullet},
    {"world", RunWorld},
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--counts" && hasValue) {
            o.counts.clear();
            std::string list = argv[++i];
            for (std::size_t p = 0; p < list.size();) {
                const std::size_t comma = list.find(',', p);
                o.counts.push_back(std::atoi(list.substr(p, comma - p).c_str()));
                p = comma == std::string::npos ? list.size() : comma + 1;
            }
        } else if (a == "--steps" && hasValue) {
            o.steps = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--iterations" && hasValue) {
            o.iterations = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--broadphase" && hasValue) {
            o.sweep = std::strcmp(argv[++i], "sweep") == 0;
        } else if (a == "--nosleep") {
            o.sleep = false;
        } else if (a == "--only" && hasValue) {
            o.only = argv[++i];
        } else if (a == "--sleepspeed" && hasValue) {
            const std::string pair = argv[++i];
            o.sleepLinear = std::strtof(pair.c_str(), nullptr);
            const std::size_t comma = pair.find(',');
            if (comma != std::string::npos) o.sleepAngular = std::strtof(pair.c_str() + comma + 1, nullptr);
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            std::fprintf(stderr, "unknown option %s (see the top of main.cpp)\n", a.c_str());
            std::exit(2);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    for (int n : o.counts) {
        std::string line = "ragdolls=" + std::to_string(n);
        std::string heights;
        double engineMs = -1, bulletMs = -1;
        for (const Variant& v : kVariants) {
            if (!o.only.empty() && o.only != v.column) continue;
            const Result r = v.run(n, o);
            if (std::strcmp(v.column, "engine") == 0) engineMs = r.msPerStep;
            if (std::strcmp(v.column, "bullet") == 0) bulletMs = r.msPerStep;
            char buf[96];
            std::snprintf(buf, sizeof buf, " %s_ms=%.3f", v.column, r.msPerStep);
            line += buf;
            std::snprintf(buf, sizeof buf, " %s_hip_y=%.2f", v.column, r.meanHipHeight);
            heights += buf;
        }
        if (engineMs > 0 && bulletMs > 0) {
            char buf[48];
            std::snprintf(buf, sizeof buf, " ratio=%.3f", engineMs / bulletMs);
            line += buf;
        }
        if (o.verbose) line += heights;
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    if (o.only.empty() || o.only == "reload") std::printf("reload_ms=%.3f\n", bench::MedianReloadMs(50));
    return 0;
}
