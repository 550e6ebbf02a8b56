/*
 * Runs a rocket launch in two stages. Start caches the animator, the body and the PlayerRagdoll
 * found under the rider's transform. PlayAnimation releases the body and starts the clip;
 * EndAnimation attaches the rider, applies the blast and breaks the ragdoll's joints. Each stage
 * has its own flag, so repeated calls do nothing.
 */
#include "game/weapons_props/RocketAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(RocketAnimation);

void RocketAnimation::Reflect(engine::Reflector<RocketAnimation>& r) {
    r.Field("Ragdoll", &RocketAnimation::Ragdoll);
    r.Field("vcam", &RocketAnimation::vcam);
    r.Method("PlayAnimation", &RocketAnimation::PlayAnimation);
    r.Method("EndAnimation", &RocketAnimation::EndAnimation);
}

void RocketAnimation::Start() {
    animator = GetComponent<engine::Animator>();
    rb = GetComponent<engine::RigidBody>();
    if (engine::Transform* t = Ragdoll.Get())
        ragDoll = t->Owner()->GetComponentInChildren<PlayerRagdoll>();
}

void RocketAnimation::PlayAnimation() {
    // A second match on a rocket already in the air does nothing.
    if (launched_) return;
    launched_ = true;
    if (engine::RigidBody* body = rb.Get()) body->SetConstraints(engine::physics::FreezeNone);
    // Lowering the priority lets a virtual camera with a higher one take over.
    if (auto* cam = vcam.Get()) cam->priority = 0;
    if (engine::Animator* a = animator.Get()) a->Play("RocketAnimation");
}

void RocketAnimation::EndAnimation() {
    if (ended_) return;
    ended_ = true;
    if (engine::Transform* rider = Ragdoll.Get()) rider->SetParent(&GetTransform(), true);
    if (engine::RigidBody* body = rb.Get()) {
        // The body must be dynamic before the blast, as kinematic bodies ignore forces.
        body->SetIsKinematic(false);
        body->AddExplosionForce(1000, GetTransform().Position(), 10, 0, engine::ForceMode::Force);
    }
    if (PlayerRagdoll* p = ragDoll.Get()) p->JointBroken();
}
