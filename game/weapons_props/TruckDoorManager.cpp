/*
 * Releases the truck's logs by one of two routes. A collision with an object tagged "TruckDoor"
 * does it at once, while a lever drag first turns the door and does it when the tween completes.
 * Both end in ReleaseLogs and differ in the lift they pass, 0.1 against 0.01.
 */
#include "game/weapons_props/TruckDoorManager.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/EventManager.h"

REGISTER_COMPONENT(TruckDoorManager);

void TruckDoorManager::Reflect(engine::Reflector<TruckDoorManager>& r) {
    r.Field("LogStopper", &TruckDoorManager::LogStopper);
    r.Field("TruckDoor", &TruckDoorManager::TruckDoor);
    r.Field("forceAmmount", &TruckDoorManager::forceAmmount,
            engine::FieldCheck::Between(-1e6, 1e6));
    r.Field("logs", &TruckDoorManager::logs);
    r.Method("OpenDoor", &TruckDoorManager::OpenDoor);
}

void TruckDoorManager::OnEnable() {
    EventManager::OnLeverDrag.Subscribe(this, &TruckDoorManager::OpenDoor);
}
void TruckDoorManager::OnDisable() {
    EventManager::OnLeverDrag.Unsubscribe(this, &TruckDoorManager::OpenDoor);
}

void TruckDoorManager::Start() {
    if (engine::Transform* door = TruckDoor.Get())
        rb = door->Owner()->GetComponent<engine::RigidBody>();
}

void TruckDoorManager::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("TruckDoor")) ReleaseLogs(0.1f);
}

void TruckDoorManager::ReleaseLogs(float upwardsLift) {
    if (auto* stopper = LogStopper.Get()) stopper->SetActive(false);
    for (auto& ref : logs) {
        engine::RigidBody* log = ref.Get();
        if (!log) continue;
        log->WakeUp();
        // Each log gets an explosion centred on its own position, so the logs do not share one
        // centre.
        log->AddExplosionForce(forceAmmount, log->Position(), 10, upwardsLift,
                               engine::ForceMode::Impulse);
    }
}

// The argument is unnamed because the door opens the same way whichever object was dragged.
void TruckDoorManager::OpenDoor(engine::SceneObject*) {
    engine::Transform* door = TruckDoor.Get();
    if (!door) return;
    // The callback runs half a second later, when this component may be gone, so it holds a Ref
    // and tests it.
    engine::Ref<TruckDoorManager> self = this;
    engine::Tweens::LocalRotate(*door, {-70, 0, 0}, 0.5f).OnComplete([self] {
        TruckDoorManager* m = self.Get();
        if (!m) return;
        // Frozen before the release, so the logs cannot knock the open door about.
        if (engine::RigidBody* body = m->rb.Get()) body->SetConstraints(engine::physics::FreezeAll);
        m->ReleaseLogs(0.01f);
    });
}
