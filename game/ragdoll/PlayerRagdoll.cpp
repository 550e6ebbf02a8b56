/*
 * Switches the balance joints between firm ground springs and soft mid-air springs, and carries
 * out the ragdoll's death. Start records the ground springs, and the first drag event lets Update
 * begin judging the feet. Springs go soft in the first frame without ground contact but return
 * only after enough ground time. Death comes through JointBroken, or silently through RestoreDead;
 * both set isDead, which stops Update for good, and share RagdollDied.
 */
#include "game/ragdoll/PlayerRagdoll.h"

#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/audio_fx/SoundsController.h"
#include "game/core/EventManager.h"
#include "game/skins/PlayerSkinHandler.h"

REGISTER_COMPONENT(PlayerRagdoll);

namespace {
// Real seconds a dead ragdoll stays in the scene; slow motion does not stretch it.
constexpr float kHideDelay = 4.f;
}  // namespace

void PlayerRagdoll::JointData::Reflect(engine::Reflector<JointData>& r) {
    r.Field("configJoint", &JointData::configJoint);
    // Start overwrites both ground values with the springs of the joint itself, if it is there;
    // the mid-air values are used as loaded.
    r.Field("groundValX", &JointData::groundValX);
    r.Field("groundValYz", &JointData::groundValYz);
    r.Field("midAirValX", &JointData::midAirValX);
    r.Field("midAirValYz", &JointData::midAirValYz);
}

void PlayerRagdoll::Reflect(engine::Reflector<PlayerRagdoll>& r) {
    r.Field("confJoints", &PlayerRagdoll::confJoints);
    r.Field("balanceJoints", &PlayerRagdoll::balanceJoints);
    r.Field("ragdollJoints", &PlayerRagdoll::ragdollJoints);
    r.Field("leftFoot", &PlayerRagdoll::leftFoot);
    r.Field("rightFoot", &PlayerRagdoll::rightFoot);
    r.Field("attachments", &PlayerRagdoll::attachments);
    r.Field("skinnedMeshRenderer", &PlayerRagdoll::skinnedMeshRenderer);
    r.Field("matGrey", &PlayerRagdoll::matGrey);
    r.Field("timerThreshold", &PlayerRagdoll::timerThreshold);
}

void PlayerRagdoll::OnEnable() {
    EventManager::OnDragging.Subscribe(this, &PlayerRagdoll::OnDragging);
}

void PlayerRagdoll::OnDisable() {
    EventManager::OnDragging.Unsubscribe(this, &PlayerRagdoll::OnDragging);
}

void PlayerRagdoll::Start() {
    SetupBalanceJoints();
}

// Any dragged body counts, not just this ragdoll's, and the flag is not cleared when the drag
// ends.
void PlayerRagdoll::OnDragging(engine::RigidBody*) {
    isDragging = true;
}

void PlayerRagdoll::SetupCharacter(float breakForce, bool dieOnCollision, float collideForce) {
    ragdollJoints.clear();
    ragdollJoints.reserve(confJoints.size());
    for (const auto& j : confJoints) {
        engine::ConfigurableJoint* joint = j.Get();
        RagdollJoint* limb = joint ? joint->GetComponent<RagdollJoint>() : nullptr;
        // Added even when null, so that entry i keeps matching confJoints[i].
        ragdollJoints.emplace_back(limb);
        if (limb) {
            limb->checkCollision = dieOnCollision;
            limb->collisionForce = collideForce;
        }
    }
    for (const auto& j : confJoints) {
        if (engine::ConfigurableJoint* joint = j.Get()) {
            joint->SetBreakForce(breakForce);
            joint->SetBreakTorque(breakForce);
        }
    }
}

// Must run before the first switch to mid-air springs; later it would record the soft values as
// the ground ones.
void PlayerRagdoll::SetupBalanceJoints() {
    for (JointData& b : balanceJoints) {
        if (engine::ConfigurableJoint* joint = b.configJoint.Get()) {
            b.groundValX = joint->AngularXDrive().positionSpring;
            b.groundValYz = joint->AngularYZDrive().positionSpring;
        }
    }
}

void PlayerRagdoll::Update() {
    if (!isDragging || isDead) return;
    if (leftFoot && leftFoot->isGrounded)
        isGrounded = true;
    else
        isGrounded = rightFoot && rightFoot->isGrounded;

    // lastGroundState makes the switch happen once per take-off, not in every airborne frame.
    if (!isGrounded) {
        if (lastGroundState) {
            lastGroundState = false;
            SwitchDriveForce();
        }
        return;
    }
    // Already firm, so no ground time is gathered.
    if (lastGroundState) return;
    // Short touch-downs add up: the timer is only reset when the ground springs return.
    timer += engine::Time::DeltaTime();
    // With a threshold of 0.5 s, a touch-down of 0.3 s followed by one of 0.25 s restores the
    // springs during the second.
    if (timerThreshold <= timer) {
        lastGroundState = true;
        timer = 0;
        SwitchDriveForce();
    }
}

void PlayerRagdoll::SwitchDriveForce() {
    // Both callers in Update set lastGroundState to the same value as isGrounded just before this
    // call.
    ApplyBalanceSprings(isGrounded);
}

void PlayerRagdoll::ApplyBalanceSprings(bool grounded) {
    for (const JointData& b : balanceJoints) {
        engine::ConfigurableJoint* joint = b.configJoint.Get();
        if (!joint) continue;
        // Only the position spring is replaced; reading the drive first keeps its other settings.
        engine::JointDrive x = joint->AngularXDrive();
        x.positionSpring = grounded ? b.groundValX : b.midAirValX;
        joint->SetAngularXDrive(x);
        engine::JointDrive yz = joint->AngularYZDrive();
        yz.positionSpring = grounded ? b.groundValYz : b.midAirValYz;
        joint->SetAngularYZDrive(yz);
    }
}

void PlayerRagdoll::JointBroken() {
    if (!isDead) {
        // Set before the death work, so a further call during it only reports a joint break and
        // cannot start a second death.
        isDead = true;
        RagdollDied();
        SoundsController::PlaySound(SoundType::CharacterDeath);
        SoundsController::PlaySound(SoundType::BoneCrack2);
        EventManager::DoFireRagdollDie();
    }
    // Raised on every call, after the death event on the first one, and also when the caller is a
    // Killer or empty health rather than a snapped joint.
    EventManager::DoFirRagdollJointBreak();
}

void PlayerRagdoll::RagdollDied() {
    // A skinned character takes its skin's own death look (which may keep its colours).
    if (PlayerSkinHandler* skins = GetComponentInParent<PlayerSkinHandler>())
        skins->OnDieSkinChange();
    else if (engine::SkinnedMeshRenderer* mesh = skinnedMeshRenderer.Get())
        for (auto& slot : mesh->materials) slot = matGrey;

    // Limp at once: every drive off (the mid-air springs, or a tight binding's extra, would
    // hold the pose), the posing forces stopped this frame, and no body left asleep in place.
    auto limp = [](engine::ConfigurableJoint* joint) {
        // Zeroes the springs alone; the rest of each drive is written back as it was.
        engine::JointDrive x = joint->AngularXDrive();
        x.positionSpring = 0;
        joint->SetAngularXDrive(x);
        engine::JointDrive yz = joint->AngularYZDrive();
        yz.positionSpring = 0;
        joint->SetAngularYZDrive(yz);
    };
    for (const auto& j : confJoints)
        if (engine::ConfigurableJoint* joint = j.Get()) limp(joint);
    // Covers balance joints that may not be listed in confJoints; a joint in both lists is simply
    // zeroed twice.
    for (const JointData& b : balanceJoints)
        if (engine::ConfigurableJoint* joint = b.configJoint.Get()) limp(joint);

    // Reaches the posing forces through the limb list, so a force on an object missing from
    // ragdollJoints keeps acting.
    for (const auto& limb : ragdollJoints) {
        RagdollJoint* j = limb.Get();
        if (!j) continue;
        if (auto* force = j->GetComponent<engine::ConstantForce>()) {
            force->SetEnabled(false);
            engine::Destroy(force);
        }
    }
    for (engine::RigidBody* body : GetComponentsInChildren<engine::RigidBody>()) body->WakeUp();

    // The ragdoll may be destroyed before the delay ends, so the callback holds a Ref and checks
    // it.
    engine::Ref<engine::SceneObject> self(Owner());
    engine::Tweens::DelayedCall(kHideDelay, [self] {
        if (engine::SceneObject* o = self.Get()) o->SetActive(false);
    }).SetTarget(Owner());

    for (const auto& a : attachments) {
        engine::SceneObject* attachment = a.Get();
        // An accessory that already has a body falls on its own; a second body would fight it.
        if (attachment && !attachment->GetComponent<engine::RigidBody>())
            attachment->AddComponent<engine::RigidBody>();
    }
}

void PlayerRagdoll::RestoreDead() {
    // A ragdoll that is already dead is left alone, which avoids a second hide timer. Otherwise
    // the full delay starts afresh, so the restored body is hidden again after it.
    if (isDead) return;
    isDead = true;
    RagdollDied();
}
