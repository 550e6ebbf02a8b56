#pragma once
#include <vector>

#include "engine/physics/components/Joints.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/ragdoll/RagdollJoint.h"

/// The ragdoll character: its limbs hold a pose through joint drives, it goes soft in the air
/// once the player has started dragging things, and it dies the first time any joint breaks.
class PlayerRagdoll : public engine::Component {
    COMPONENT(PlayerRagdoll)
public:
    /// A joint whose spring strength depends on whether the ragdoll stands.
    struct JointData {
        engine::Ref<engine::ConfigurableJoint> configJoint;
        /// Springs while grounded; read from the joint when the ragdoll starts.
        float groundValX = 0;
        float groundValYz = 0;
        /// Springs while in the air (and after death).
        float midAirValX = 0;
        float midAirValYz = 0;
        static void Reflect(engine::Reflector<JointData>& r);
    };

    /// Every joint of the ragdoll, one per limb hanging on another limb.
    std::vector<engine::Ref<engine::ConfigurableJoint>> confJoints;
    /// The joints that go soft in the air and firm on the ground.
    std::vector<JointData> balanceJoints;
    /// Entry i is the limb of confJoints[i]; rebuilt by SetupCharacter.
    std::vector<engine::Ref<RagdollJoint>> ragdollJoints;
    /// The feet whose ground contact decides isGrounded.
    engine::Ref<RagdollJoint> leftFoot;
    engine::Ref<RagdollJoint> rightFoot;
    /// Worn accessories; they get a body of their own and fall off on death.
    std::vector<engine::Ref<engine::SceneObject>> attachments;
    /// The body mesh whose materials turn grey on death.
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    /// The look of a dead ragdoll when no skin provides one.
    engine::Ref<engine::Material> matGrey;
    /// A foot touched the ground at the last grounding check.
    bool isGrounded = false;
    /// Set once, on the first joint break; never cleared.
    bool isDead = false;
    /// Ground time gathered towards the return of the ground springs.
    float timer = 0;
    /// Ground time needed before the ground springs return (seconds).
    float timerThreshold = 0.5f;
    /// The grounding state the balance springs were last set for.
    bool lastGroundState = true;
    /// Something has been dragged while this ragdoll listened; arms the grounding logic.
    bool isDragging = false;

    static void Reflect(engine::Reflector<PlayerRagdoll>& r);

    /// Gives every joint `breakForce` as break force and torque and tells every limb whether
    /// hard contacts kill and how fast they must be.
    void SetupCharacter(float breakForce, bool dieOnCollision, float collideForce);
    /// Every joint of the ragdoll (broken ones read as missing).
    const std::vector<engine::Ref<engine::ConfigurableJoint>>& GetJoints() const {
        return confJoints;
    }
    /// The one way a ragdoll dies; later calls only report the broken joint.
    void JointBroken();
    /// Dead again, as it was before (an undone edit brings back a ragdoll that had died): the
    /// look and limpness of death without its sounds or events.
    void RestoreDead();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void OnDragging(engine::RigidBody* dragged);
    void SetupBalanceJoints();
    void SwitchDriveForce();
    void RagdollDied();
    // Writes the ground or the mid-air position springs into every balance joint.
    void ApplyBalanceSprings(bool grounded);
};
