// The pile built from scene objects and components and stepped by the engine's frame loop,
// one physics step per frame: what the game pays on top of the physics.
#include "EngineVariant.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Joints.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"

namespace bench {
namespace {

using namespace engine;
// Degrees per radian: the description is in radians, the components take degrees.
constexpr float kDeg = 180.f / 3.14159265f;

// Stands for the game's contact listeners: every limb hears when it starts touching.
class ContactCounter : public Component {
public:
    // One total shared by all limbs of all piles, not a count per ragdoll.
    static inline long contacts = 0;
    void OnCollisionEnter(const Collision&) override { ++contacts; }
};

// Builds the pile in an engine of its own. The scene owns the objects, and this class keeps only
// raw pointers to the hips, which are good as long as the engine lives.
class EnginePile : public Pile {
public:
    EnginePile(int ragdolls, const physics::WorldSettings& settings) {
        // Console logging stays off for the pile's whole life; the destructor turns it on again.
        Log::SetConsole(false);
        engine_ = std::make_unique<Engine>();
        // Set before the scene is loaded and before any body is made, so the whole pile is built
        // under these settings.
        Physics::Settings() = settings;
        // The scene's builder adds nothing and only reports success; the pile is put into the
        // active scene below.
        engine_->Scenes().AddBuildScene("Pile", [](Scene&) { return true; });
        engine_->Scenes().LoadSceneNow(0);
        Scene& scene = engine_->Scenes().Active();

        SceneObject* ground = scene.CreateObject("Ground");
        ground->GetTransform().SetPosition({0, -1, 0});
        // A full size, so the top is at y = 0. The ground gets a collider but no RigidBody.
        ground->AddComponent<BoxCollider>()->SetSize({100, 2, 100});

        for (int r = 0; r < ragdolls; ++r) {
            const PilePlacement at = PileSlot(static_cast<std::size_t>(r));
            const Quat yaw = Quat::AngleAxis(at.yaw * kDeg, {0, 1, 0});
            // Built inactive and switched on whole, as a cloned prefab is: every value is in
            // place when the bodies enter the world.
            SceneObject* root = scene.CreateObject("Ragdoll");
            root->SetActive(false);
            root->GetTransform().SetPositionAndRotation({at.x, at.y, at.z}, yaw);
            std::vector<RigidBody*> limbs;
            for (const LimbDesc& l : kLimbs) {
                // Every limb is a direct child of the root, not of the limb it hangs on; the
                // joints alone link them.
                SceneObject* o = scene.CreateObject(l.name, &root->GetTransform());
                // The root carries the slot's position and yaw, so the standing-pose centre can be
                // used as the local position.
                o->GetTransform().SetLocalPosition({l.x, l.y, l.z});
                o->AddComponent<CapsuleCollider>()->SetSize(l.radius, l.height);
                auto* rb = o->AddComponent<RigidBody>();
                rb->SetMass(l.mass);
                rb->SetAngularDrag(0);
                o->AddComponent<ContactCounter>();
                limbs.push_back(rb);
            }
            hips_.push_back(limbs[kHips]);
            for (const RagdollJointDesc& j : kJoints) {
                const LimbDesc& l = kLimbs[j.limb];
                auto* joint = limbs[j.limb]->Owner()->AddComponent<ConfigurableJoint>();
                joint->connectedBody = limbs[j.parent];
                // Relative to the limb's centre: for the head, 1.55 - 1.68 = -0.13.
                joint->anchor = {j.anchor[0] - l.x, j.anchor[1] - l.y, j.anchor[2] - l.z};
                joint->axis = {j.axis[0], j.axis[1], j.axis[2]};
                joint->secondaryAxis = {j.secondary[0], j.secondary[1], j.secondary[2]};
                joint->angularXMotion = joint->angularYMotion = joint->angularZMotion =
                    JointMotion::Limited;
                // The spine's -0.5 rad becomes about -28.6 degrees.
                joint->lowAngularXLimit = j.xLow * kDeg;
                joint->highAngularXLimit = j.xHigh * kDeg;
                joint->angularYLimit = j.yLimit * kDeg;
                joint->angularZLimit = j.zLimit * kDeg;
                JointDrive drive{j.spring, j.damper, j.maxForce};
                joint->SetAngularXDrive(drive);
                joint->SetAngularYZDrive(drive);
            }
            // Comes after the joints are filled in, since their connected bodies and limits must
            // be set by then.
            root->SetActive(true);
        }
        step_ = settings.fixedStep;
    }
    ~EnginePile() override {
        // The engine is torn down while the console is still silent.
        engine_.reset();
        Log::SetConsole(true);
    }
    // The frame lasts as long as the fixed step, which is what makes one frame one physics step.
    void Step() override { engine_->Tick(step_); }
    double MeanHipHeight() const override {
        double sum = 0;
        for (RigidBody* rb : hips_) sum += rb->WorldCenterOfMass().y;
        return hips_.empty() ? 0 : sum / static_cast<double>(hips_.size());
    }

private:
    std::unique_ptr<Engine> engine_;
    // Owned by the scene's objects; one per ragdoll.
    std::vector<RigidBody*> hips_;
    double step_ = kStep;
};

}  // namespace

std::unique_ptr<Pile> MakeEnginePile(int ragdolls, const physics::WorldSettings& settings) {
    return std::make_unique<EnginePile>(ragdolls, settings);
}

}  // namespace bench
