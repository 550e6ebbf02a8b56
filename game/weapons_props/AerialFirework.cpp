/*
 * Flies a rocket to its destination and bursts it there. The fire event, subscribed to while the
 * component is enabled, starts a tween whose completion calls Burst. Burst pushes the rider's
 * bodies that Start collected, so those must be gathered before the rocket arrives.
 */
#include "game/weapons_props/AerialFirework.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/EventManager.h"

REGISTER_COMPONENT(AerialFirework);

void AerialFirework::Reflect(engine::Reflector<AerialFirework>& r) {
    r.Field("timeToMoveRocket", &AerialFirework::timeToMoveRocket,
            engine::FieldCheck::Between(0, 3600));
    r.Field("rocketExplosionForce", &AerialFirework::rocketExplosionForce,
            engine::FieldCheck::Between(0, 1e6));
    r.Field("rocketExplosionRadius", &AerialFirework::rocketExplosionRadius,
            engine::FieldCheck::Between(0, 1000));
    r.Field("rocketDestination", &AerialFirework::rocketDestination);
    r.Field("confitte", &AerialFirework::confitte);
    r.Field("virtualCam", &AerialFirework::virtualCam);
    r.Field("player", &AerialFirework::player);
    r.Field("meshRendrer", &AerialFirework::meshRendrer);
    r.Field("rocketCollider", &AerialFirework::rocketCollider);
    r.Method("FireRocket", &AerialFirework::FireRocket);
    r.Method("StopPlayerMotion", &AerialFirework::StopPlayerMotion);
}

void AerialFirework::OnEnable() {
    EventManager::OnFireRocket.Subscribe(this, &AerialFirework::FireRocket);
}
void AerialFirework::OnDisable() {
    EventManager::OnFireRocket.Unsubscribe(this, &AerialFirework::FireRocket);
}

void AerialFirework::Start() {
    // Clearing first keeps a body from being listed, and later pushed, twice.
    _playerRb.clear();
    if (engine::SceneObject* p = player.Get())
        for (engine::RigidBody* rb : p->GetComponentsInChildren<engine::RigidBody>(true))
            _playerRb.emplace_back(rb);
}

void AerialFirework::FireRocket() {
    // The tween's callback holds a reference instead of a bare `this`, and checks it on arrival,
    // because the component may be gone by then.
    engine::Ref<AerialFirework> self = this;
    engine::Tweens::LocalMove(GetTransform(), rocketDestination, timeToMoveRocket)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            if (AerialFirework* f = self.Get()) f->Burst();
        });
}

// Releases the camera and switches off the rocket's collider and mesh before the blast, while the
// rocket object itself stays. Parts that aren't assigned are skipped, so a firework without camera
// or confetti still bursts.
void AerialFirework::Burst() {
    if (auto* cam = virtualCam.Get()) cam->follow = nullptr;
    if (auto* c = rocketCollider.Get()) c->SetEnabled(false);
    if (auto* m = meshRendrer.Get()) m->SetEnabled(false);
    // The blast starts from the rocket's current world position, not from the local destination.
    const engine::Vec3 centre = GetTransform().Position();
    for (auto& ref : _playerRb)
        if (engine::RigidBody* rb = ref.Get())
            rb->AddExplosionForce(rocketExplosionForce, centre, rocketExplosionRadius, 0,
                                  engine::ForceMode::Impulse);
    if (engine::SceneObject* tpl = confitte.Get())
        engine::Instantiate(tpl, rocketDestination, engine::Quat::Identity());
}

// Clears both linear and angular velocity, so the bodies neither drift nor spin on. It acts on the
// list filled by Start and does nothing before that.
void AerialFirework::StopPlayerMotion() {
    for (auto& ref : _playerRb)
        if (engine::RigidBody* rb = ref.Get()) {
            rb->SetVelocity({});
            rb->SetAngularVelocity({});
        }
}
