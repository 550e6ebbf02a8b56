/*
 * Burns a fuse when a body carrying IgnitionPowder enters the trigger. OnTriggerEnter filters what
 * touched it and hands over to Ignite, which shows the flame and slides the fuse object to its
 * burnt-down position. When that tween completes, both objects are hidden and EventManager
 * announces the launch.
 */
#include "game/weapons_props/AerialFireworkThread.h"

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/EventManager.h"
#include "game/weapons_props/IgnitionPowder.h"

REGISTER_COMPONENT(AerialFireworkThread);

void AerialFireworkThread::Reflect(engine::Reflector<AerialFireworkThread>& r) {
    r.Field("igniteFireParticle", &AerialFireworkThread::igniteFireParticle);
    r.Field("rocketMainThread", &AerialFireworkThread::rocketMainThread);
    r.Field("timeToMoveThread", &AerialFireworkThread::timeToMoveThread,
            engine::FieldCheck::Between(0, 3600));
    r.Field("direction", &AerialFireworkThread::direction);
    r.Method("Ignite", &AerialFireworkThread::Ignite);
}

void AerialFireworkThread::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::RigidBody* body = other->AttachedRigidbody();
    // The marker is looked for on the body, so a collider with no attached body never lights the
    // fuse.
    if (body && body->GetComponent<IgnitionPowder>()) Ignite();
}

void AerialFireworkThread::Ignite() {
    engine::SceneObject* thread = rocketMainThread.Get();
    // With no fuse object this returns before lit_ is set, so a later call can still light it.
    if (lit_ || !thread) return;
    lit_ = true;
    if (auto* fire = igniteFireParticle.Get()) fire->SetActive(true);
    engine::Ref<engine::SceneObject> fireRef = igniteFireParticle;
    engine::Ref<engine::SceneObject> threadRef = thread;
    // The target is an end position, not an offset. Linear easing keeps the burn even: at the
    // default 1.5 s, half the path is covered after 0.75 s.
    engine::Tweens::LocalMove(thread->GetTransform(), direction, timeToMoveThread)
        .SetEase(engine::Ease::Linear)
        .OnComplete([fireRef, threadRef] {
            // The callback holds references instead of this, so either object may be gone by now
            // and the launch event still goes out.
            if (auto* fire = fireRef.Get()) fire->SetActive(false);
            if (auto* t = threadRef.Get()) t->SetActive(false);
            EventManager::DoFireFireRocket();
        });
}
