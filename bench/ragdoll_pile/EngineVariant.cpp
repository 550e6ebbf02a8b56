// The pile built from scene objects and components and stepped by the engine's frame loop,
// one physics step per frame: what the game pays on top of the physics.
#include <chrono>

#include "EngineVariant.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "physics/components/Collider.h"
#include "physics/components/Joints.h"
#include "physics/components/PhysicsSystem.h"
#include "physics/components/RigidBody.h"
#include "startup/GameBoot.h"

namespace bench {
namespace {

using namespace engine;
constexpr float kDeg = 180.f / 3.14159265f;

// Stands for the game's contact listeners: every limb hears its contacts.
class ContactCounter : public Component {
public:
    static inline long contacts = 0;
    void OnCollisionEnter(const Collision&) override { ++contacts; }
};

void ApplySettings(const PileSettings& s) {
    physics::WorldSettings& w = Physics::Settings();
    w.fixedStep = kStep;
    w.solverIterations = s.iterations;
    w.broadphase = s.sweep ? physics::BroadphaseKind::AxisSweep : physics::BroadphaseKind::Dbvt;
    w.worldHalfExtent = 200;
    w.allowSleeping = s.sleep;
    w.sleepLinearSpeed = s.sleepLinear;
    w.sleepAngularSpeed = s.sleepAngular;
}

}  // namespace

PileResult RunEngine(int ragdolls, const PileSettings& s) {
    Log::SetConsole(false);
    Engine engine;
    if (s.useGameSettings) GameBoot::ApplyWorldSettings(engine);
    else ApplySettings(s);
    engine.Scenes().AddBuildScene("Pile", [](Scene&) { return true; });
    engine.Scenes().LoadSceneNow(0);
    Scene& scene = engine.Scenes().Active();

    SceneObject* ground = scene.CreateObject("Ground");
    ground->GetTransform().SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider>()->SetSize({100, 2, 100});

    std::vector<RigidBody*> hips;
    for (int r = 0; r < ragdolls; ++r) {
        const PilePlacement at = PileSlot(static_cast<std::size_t>(r));
        const Quat yaw = Quat::AngleAxis(at.yaw * kDeg, {0, 1, 0});
        const Vec3 base{at.x, at.y, at.z};
        // Built inactive and switched on whole, as a cloned prefab is: every value is in place
        // when the bodies enter the world.
        SceneObject* root = scene.CreateObject("Ragdoll");
        root->SetActive(false);
        root->GetTransform().SetPositionAndRotation(base, yaw);
        std::vector<RigidBody*> limbs;
        for (const LimbDesc& l : kLimbs) {
            SceneObject* o = scene.CreateObject(l.name, &root->GetTransform());
            o->GetTransform().SetLocalPosition({l.x, l.y, l.z});
            auto* c = o->AddComponent<CapsuleCollider>();
            c->SetSize(l.radius, l.height);
            auto* rb = o->AddComponent<RigidBody>();
            rb->SetMass(l.mass);
            rb->SetAngularDrag(0);
            o->AddComponent<ContactCounter>();
            limbs.push_back(rb);
        }
        hips.push_back(limbs[kHips]);
        for (const RagdollJointDesc& j : kJoints) {
            const LimbDesc& l = kLimbs[j.limb];
            auto* joint = limbs[j.limb]->Owner()->AddComponent<ConfigurableJoint>();
            joint->connectedBody = limbs[j.parent];
            joint->anchor = {j.anchor[0] - l.x, j.anchor[1] - l.y, j.anchor[2] - l.z};
            joint->axis = {j.axis[0], j.axis[1], j.axis[2]};
            joint->secondaryAxis = {j.secondary[0], j.secondary[1], j.secondary[2]};
            joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = JointMotion::Limited;
            joint->lowAngularXLimit = j.xLow * kDeg;
            joint->highAngularXLimit = j.xHigh * kDeg;
            joint->angularYLimit = j.yLimit * kDeg;
            joint->angularZLimit = j.zLimit * kDeg;
            JointDrive drive{j.spring, j.damper, j.maxForce};
            joint->SetAngularXDrive(drive);
            joint->SetAngularYZDrive(drive);
        }
        root->SetActive(true);
    }

    // The first frame creates the joints (their rest pose is the pose they were built in).
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < s.steps; ++i) engine.Tick(kStep);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    PileResult result;
    result.msPerStep = ms / s.steps;
    for (RigidBody* rb : hips) result.meanHipHeight += rb->WorldCenterOfMass().y;
    result.meanHipHeight /= static_cast<double>(hips.size());
    return result;
}

}  // namespace bench
