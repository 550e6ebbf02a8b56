/*
 * Watches for Pushable bodies leaving the trigger and uses the speed of the hips, not of the body
 * that left, to decide whether the rider was thrown. The first fast exit leads through
 * ApplyForceToRagdoll to FreeRagdoll, and isExit blocks any repeat. Slow exits change nothing, so
 * a later one can still set it off.
 */
#include "game/ragdoll/CheckRagdollSit.h"

#include "engine/core/Log.h"
#include "engine/physics/components/Joints.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/ragdoll/Damager.h"
#include "game/ragdoll/Pushable.h"

REGISTER_COMPONENT(CheckRagdollSit);

namespace {
// Rider speed (m/s) that counts as thrown off; exactly this much is not enough.
constexpr float kThrowSpeed = 6.f;
// Real seconds between the kick and the seesaw turning harmful.
constexpr float kArmDelay = 0.5f;
// Position spring of a freed rider's joints: nearly limp.
constexpr float kLimpSpring = 5.f;
}  // namespace

void CheckRagdollSit::Reflect(engine::Reflector<CheckRagdollSit>& r) {
    r.Field("seesaw", &CheckRagdollSit::seesaw);
    r.Field("hipRigidbody", &CheckRagdollSit::hipRigidbody);
    r.Field("armature", &CheckRagdollSit::armature);
    r.Field("force", &CheckRagdollSit::force, engine::FieldCheck::Between(-1e6, 1e6));
    r.Field("forceMode", &CheckRagdollSit::forceMode);
}

void CheckRagdollSit::OnTriggerExit(engine::Collider* other) {
    engine::RigidBody* body = other ? other->AttachedRigidbody() : nullptr;
    if (!body || !body->GetComponent<Pushable>()) return;
    engine::RigidBody* hips = hipRigidbody.Get();
    if (!hips) return;
    const float speed = hips->Velocity().Length();
    if (speed > kThrowSpeed) {
        engine::Log::Infof("Velocity = {}", speed);
        ApplyForceToRagdoll();
    }
}

void CheckRagdollSit::ApplyForceToRagdoll() {
    // Several limbs can leave one after another, each with its own exit event; the flag lets only
    // the first fast one kick.
    if (isExit) return;
    isExit = true;
    if (engine::RigidBody* hips = hipRigidbody.Get())
        hips->AddForce(GetTransform().Up() * force, forceMode);
    FreeRagdoll();
}

void CheckRagdollSit::FreeRagdoll() {
    if (engine::SceneObject* target = seesaw.Get()) {
        engine::Ref<engine::SceneObject> ref(target);
        // The seesaw may be destroyed during the delay, so the callback keeps a Ref and looks it
        // up again before adding the Damager.
        engine::Tweens::DelayedCall(kArmDelay, [ref] {
            if (engine::SceneObject* o = ref.Get()) o->AddComponent<Damager>();
        }).SetTarget(target);
    }
    engine::Transform* root = armature.Get();
    if (!root) return;
    for (auto* joint : root->Owner()->GetComponentsInChildren<engine::ConfigurableJoint>()) {
        engine::JointDrive x = joint->AngularXDrive();
        // Sets the spring outright instead of subtracting, so the result does not depend on its
        // earlier value. The drive is read, changed and written back to keep its other settings.
        x.positionSpring = kLimpSpring;
        joint->SetAngularXDrive(x);
        engine::JointDrive yz = joint->AngularYZDrive();
        yz.positionSpring = kLimpSpring;
        joint->SetAngularYZDrive(yz);
    }
}
